// SVG and gzip-compressed SVG, drawn by Qt's SVG renderer at the picture's
// own size after a pass of ours over the XML that bounds what the renderer
// is given and takes away everything that would make it open other files:
//  - the decompressed text, the number of elements and the number of
//    coordinates in path data and point lists are capped;
//  - an <image> keeps only embedded (base64 data:) pictures, decoded by this
//    program's own decoders and handed on as PNG; links to files or
//    addresses are dropped, so such an image draws nothing;
//  - processing instructions (an xml-stylesheet would be read from a file),
//    comments and the document type are dropped; entities are expanded by
//    the XML reader within its own limit.
// The drawing itself runs in a child process with a CPU-time and memory
// budget. The renderer's warnings are kept off standard error.
#include "platform/PictureDecoders.h"

#include <QBuffer>
#include <QImageWriter>
#include <QIODevice>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace {

[[noreturn]] void Refuse(const QString& reason)
{
    throw EPictureRefused(reason.toStdString());
}

QString TooLarge()
{
    return QStringLiteral("the SVG is larger than %1 MiB once decompressed").arg(PictureBudget::MaxSvgBytes >> 20);
}

QByteArray Gunzipped(const QByteArray& compressed)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream* s;
        ~End() { inflateEnd(s); }
    } end{&stream};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray text;
    char chunk[64 * 1024];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        const int result = inflate(&stream, Z_NO_FLUSH);
        text.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (text.size() > PictureBudget::MaxSvgBytes)
            Refuse(TooLarge());
        if (result == Z_STREAM_END)
            return text;
        if (result == Z_BUF_ERROR || (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            Refuse(QStringLiteral("the file ends before the end of its compressed data"));
        if (result != Z_OK)
            Refuse(QStringLiteral("the compressed data is damaged"));
    }
}

// The renderer's categories are switched off while it works, then the
// previous filter is put back.
class QuietSvgRenderer {
public:
    QuietSvgRenderer() { s_previous = QLoggingCategory::installFilter(Filter); }
    ~QuietSvgRenderer() { QLoggingCategory::installFilter(s_previous); }
    QuietSvgRenderer(const QuietSvgRenderer&) = delete;
    QuietSvgRenderer& operator=(const QuietSvgRenderer&) = delete;

private:
    static void Filter(QLoggingCategory* category)
    {
        if (s_previous)
            s_previous(category);
        if (std::strncmp(category->categoryName(), "qt.svg", 6) == 0)
            for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
                category->setEnabled(type, false);
    }
    static inline QLoggingCategory::CategoryFilter s_previous = nullptr;
};

class SvgSanitiser {
public:
    explicit SvgSanitiser(const QByteArray& xml)
        : FReader(xml)
    {
        FBuffer.open(QIODevice::WriteOnly);
        FWriter.setDevice(&FBuffer);
    }

    QByteArray Run()
    {
        while (!FReader.atEnd()) {
            switch (FReader.readNext()) {
            case QXmlStreamReader::StartDocument:
                FWriter.writeStartDocument();
                break;
            case QXmlStreamReader::EndDocument:
                FWriter.writeEndDocument();
                break;
            case QXmlStreamReader::StartElement:
                if (FElements == 0 && FReader.name() != QLatin1String("svg"))
                    Refuse(QStringLiteral("unsupported or damaged picture format"));
                if (++FElements > PictureBudget::MaxSvgElements)
                    Refuse(QStringLiteral("the SVG has more than %1 elements").arg(PictureBudget::MaxSvgElements));
                WriteStartElement();
                break;
            case QXmlStreamReader::EndElement:
                FWriter.writeEndElement();
                break;
            case QXmlStreamReader::Characters:
                if (FReader.isCDATA())
                    FWriter.writeCDATA(FReader.text().toString());
                else
                    FWriter.writeCharacters(FReader.text().toString());
                break;
            default: // comments, document type, processing instructions, entity references
                break;
            }
            if (FBuffer.size() > PictureBudget::MaxSvgBytes)
                Refuse(TooLarge());
        }
        if (FReader.hasError())
            Refuse(QStringLiteral("the SVG is not well-formed (line %1: %2)")
                       .arg(FReader.lineNumber())
                       .arg(FReader.errorString()));
        return FBuffer.data();
    }

private:
    // Names are written as the file spells them (prefix included), so the
    // renderer finds "xlink:href" and the like where it looks for them.
    void WriteStartElement()
    {
        FWriter.writeStartElement(FReader.qualifiedName().toString());
        for (const QXmlStreamNamespaceDeclaration& ns : FReader.namespaceDeclarations()) {
            const QString name =
                ns.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + ns.prefix().toString();
            FWriter.writeAttribute(name, ns.namespaceUri().toString());
        }
        const bool image = FReader.name() == QLatin1String("image");
        for (const QXmlStreamAttribute& attribute : FReader.attributes()) {
            if (attribute.name() == QLatin1String("d") || attribute.name() == QLatin1String("points")) {
                FNumbers += NumbersIn(attribute.value());
                if (FNumbers > PictureBudget::MaxSvgNumbers)
                    Refuse(QStringLiteral("the SVG's shapes have more than %1 coordinates")
                               .arg(PictureBudget::MaxSvgNumbers));
            }
            QString value = attribute.value().toString();
            if (image && attribute.name() == QLatin1String("href")) {
                value = EmbeddedPicture(attribute.value());
                if (value.isEmpty())
                    continue;
            }
            FWriter.writeAttribute(attribute.qualifiedName().toString(), value);
        }
    }

    // A data: address holding a picture, as a PNG data: address; an empty
    // string for anything that is not embedded data (nothing is fetched).
    QString EmbeddedPicture(QStringView href)
    {
        // The renderer reads base64 data only, so that is all that is kept.
        const qsizetype start = href.lastIndexOf(QLatin1String("base64,"));
        if (!href.startsWith(QLatin1String("data:")) || start < 0)
            return {};
        QByteArray bytes = QByteArray::fromBase64(href.mid(start + 7).toLatin1());
        const std::optional<PictureFormat> format = SniffPictureFormat(bytes.left(16));
        if (!format || *format == PictureFormat::Svg || *format == PictureFormat::SvgCompressed)
            Refuse(QStringLiteral("an embedded picture is of a format this program does not read"));
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        QImage picture;
        try {
            picture = DecodePicture(source, *format);
        } catch (const EPictureRefused& e) {
            Refuse(QStringLiteral("an embedded picture cannot be read: ") + QString::fromStdString(e.what()));
        }
        FEmbeddedBytes += picture.sizeInBytes();
        const std::int64_t limit = PictureBudget::MaxImageBytes();
        if (limit > 0 && FEmbeddedBytes > limit)
            Refuse(QStringLiteral("the embedded pictures are too large together"));
        QByteArray png;
        QBuffer target(&png);
        target.open(QIODevice::WriteOnly);
        QImageWriter writer(&target, "png");
        if (!writer.write(picture))
            throw std::bad_alloc();
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }

    // Runs of digits: each coordinate has one (a fraction or an exponent may
    // add one more, which only makes the count cautious).
    static std::int64_t NumbersIn(QStringView data)
    {
        std::int64_t count = 0;
        bool inDigits = false;
        for (const QChar c : data) {
            const bool digit = c >= u'0' && c <= u'9';
            count += digit && !inDigits;
            inDigits = digit;
        }
        return count;
    }

    QXmlStreamReader FReader;
    QByteArray FOutput;
    QBuffer FBuffer{&FOutput};
    QXmlStreamWriter FWriter;
    int FElements = 0;
    std::int64_t FNumbers = 0;
    std::int64_t FEmbeddedBytes = 0;
};


void Draw(QSvgRenderer& renderer, QImage& image)
{
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
}

bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Pages this process has mapped, in bytes.
std::int64_t MappedBytes()
{
    std::int64_t pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * ::sysconf(_SC_PAGESIZE);
}

// How long drawing an SVG takes depends on its shapes, not on its size or
// element count: a path of a thousand strokes across the picture can take
// minutes. So the drawing is done in a child process with a CPU-time and
// memory limit, into memory shared with this process; a child that runs
// out of either, or fails in any way, refuses the picture. Where no child
// can be made, the picture is drawn here.
QImage RenderWithinBudget(QSvgRenderer& renderer, const QSize& size)
{
    const std::size_t bytes = std::size_t(size.width()) * std::size_t(size.height()) * 4;
    void* shared = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        throw std::bad_alloc();
    struct Unmap {
        void* at;
        std::size_t bytes;
        ~Unmap() { ::munmap(at, bytes); }
    } unmap{shared, bytes};
    QImage target(static_cast<uchar*>(shared), size.width(), size.height(), size.width() * 4,
                  QImage::Format_ARGB32_Premultiplied);

    int done[2];
    if (::pipe2(done, O_CLOEXEC) != 0) {
        Draw(renderer, target);
        return target.copy();
    }
    const std::int64_t mapped = MappedBytes();
    // The painter hands large fills to Qt's thread pool. Only this thread
    // lives on in the child, so the pool must have no threads when it forks;
    // in the child it then starts threads of its own.
    QThreadPool::globalInstance()->waitForDone();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(done[0]);
        const rlimit cpu{rlim_t(PictureBudget::MaxSvgDrawSeconds), rlim_t(PictureBudget::MaxSvgDrawSeconds + 1)};
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (!UnderAddressSanitizer() && mapped > 0) {
            const rlimit memory{rlim_t(mapped + PictureBudget::MaxSvgDrawBytes), rlim_t(mapped + PictureBudget::MaxSvgDrawBytes)};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        try {
            Draw(renderer, target);
            const char finished = 1;
            (void)!::write(done[1], &finished, 1);
            ::_exit(0);
        } catch (...) {
            ::_exit(1);
        }
    }
    ::close(done[1]);
    if (child < 0) {
        ::close(done[0]);
        Draw(renderer, target);
        return target.copy();
    }
    pollfd wait{done[0], POLLIN, 0};
    int polled = 0;
    do
        polled = ::poll(&wait, 1, PictureBudget::MaxSvgDrawWallSeconds * 1000);
    while (polled < 0 && errno == EINTR);
    char finished = 0;
    const bool drawn = polled > 0 && ::read(done[0], &finished, 1) == 1 && finished == 1;
    ::close(done[0]);
    if (!drawn)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!drawn || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Refuse(QStringLiteral("the SVG takes more than %1 s or %2 MiB to draw")
                   .arg(PictureBudget::MaxSvgDrawSeconds)
                   .arg(PictureBudget::MaxSvgDrawBytes >> 20));
    return target.copy();
}

} // namespace

QImage DecodeSvg(QIODevice& device, bool compressed)
{
    const QByteArray file = device.readAll();
    const QByteArray text = compressed ? Gunzipped(file) : file;
    if (text.size() > PictureBudget::MaxSvgBytes)
        Refuse(TooLarge());
    const QByteArray safe = SvgSanitiser(text).Run();

    const QuietSvgRenderer quiet;
    QSvgRenderer renderer(safe);
    if (!renderer.isValid())
        Refuse(QStringLiteral("the SVG cannot be drawn"));
    const QSize size = renderer.defaultSize();
    CheckPictureSize(size.width(), size.height());
    return RenderWithinBudget(renderer, size);
}
