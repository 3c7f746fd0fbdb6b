// TIniFile: reads and writes the INI text of project files.
//
// Reading: section and key names match without regard to case; blanks (space
// and control characters) around keys and values are trimmed; one pair of
// matching quotes ('...' or "...") around a value is removed. LF and CRLF line
// ends are accepted. A file that starts with a UTF-16 byte-order mark (FF FE
// or FE FF) is UTF-16; otherwise it is UTF-8 (after an optional byte-order
// mark), where any byte that is not part of a valid UTF-8 sequence reads as
// Windows-1252, the 8-bit text older project files were saved in.
// A line that starts with `[` and holds a `]` opens a section named by what
// lies between them (the rest of the line, a comment say, is ignored); other
// lines need an `=` (the key is what comes before the first one) or are
// ignored, as are keys before the first section. The first of duplicated keys
// wins; repeated sections merge. Strings read back at most MaxStringLength
// UTF-16 code units. Integers are signed decimal, or 32-bit hexadecimal after
// `0x`, `0X` or `$` (which may wrap to a negative value: $FF00000F is
// -16777201); anything else gives the default.
//
// Writing: nothing reaches the disk until UpdateFile, which saves every
// section and key (those read and those written, in the order first seen) as
// UTF-8 without a byte-order mark and with LF line ends, replacing the file
// atomically. Values round-trip exactly: one that would lose blanks or quotes
// at its ends is written inside double quotes. A line break cannot live in a
// one-line value, so CR and LF are written as spaces. Section and key names
// are the caller's plain identifiers (no `=`, `]`, line breaks or outer
// blanks, and a key does not start with `[`).
//
// Errors raise EPlatformError naming the file: a file that exists but cannot
// be read (a folder, a device, larger than 16 MiB, more sections or keys than
// any project comes near) and any failed save. A missing file is simply
// empty. UpdateFile is the only way anything is saved: destroying the object
// writes nothing.
#pragma once

#include "platform/Types.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstddef>
#include <vector>

class TIniFile {
public:
    // Files above this size are refused rather than read.
    static constexpr std::size_t MaxFileSize = 16u * 1024u * 1024u;
    // A project has about ten section headers and fifty key lines; a file
    // with more than these (repeats count each time) is refused, which keeps
    // the cost of a hostile file small.
    static constexpr std::size_t MaxSections = 1000;
    static constexpr std::size_t MaxKeys = 10000;
    // Longest string ReadString returns, in UTF-16 code units: the text box's
    // own limit, so that any text it holds comes back whole.
    static constexpr int MaxStringLength = 32767;

    explicit TIniFile(const TString& fileName);

    // Starts empty without reading the file: UpdateFile then replaces whatever
    // the file held with exactly what was written. Saving over a project uses
    // this instead of deleting the old file first, which a failed save would
    // leave lost.
    static TIniFile ForReplacing(const TString& fileName);
    // Reads text already in memory (a program resource, a request's body) by
    // the same rules and limits as a file; fileName names it in errors and is
    // where UpdateFile would save.
    static TIniFile FromBytes(const TString& fileName, QByteArrayView bytes);

    const TString& FileName() const { return m_fileName; }

    TString ReadString(const TString& section, const TString& key, const TString& def) const;
    int ReadInteger(const TString& section, const TString& key, int def) const;
    bool ReadBool(const TString& section, const TString& key, bool def) const;
    // The value's length as the file holds it, before ReadString's cut (0 when
    // there is none), so a caller can refuse a value that would come back cut.
    qsizetype ValueLength(const TString& section, const TString& key) const;

    void WriteString(const TString& section, const TString& key, const TString& value);
    void WriteInteger(const TString& section, const TString& key, int value);
    void WriteBool(const TString& section, const TString& key, bool value);

    // Whether the file held nothing but blanks (or there was no file).
    bool Blank() const { return m_blank; }

    bool SectionExists(const TString& section) const;
    bool ValueExists(const TString& section, const TString& key) const;

    // Saves all sections and keys to the file; the previous file stays intact
    // if that fails.
    void UpdateFile();
    // What UpdateFile would write, for a caller that hands the text on
    // instead of saving it (the render service's JSON designs).
    QByteArray Bytes() const { return Format(); }

private:
    struct TEntry {
        QString key;
        QString value;
    };
    struct TSection {
        QString name;
        std::vector<TEntry> entries;
        QHash<QString, std::size_t> entryIndex; // by case-folded key
    };

    struct TStartEmpty {};
    TIniFile(const TString& fileName, TStartEmpty);

    void Parse(const QString& text);
    // Index of the section of that name, added at the end if new.
    std::size_t SectionFor(QStringView name);
    void Store(TSection& section, QStringView key, QStringView value, bool replace);
    const TSection* FindSection(const TString& section) const;
    const QString* FindValue(const TString& section, const TString& key) const;
    QByteArray Format() const;

    TString m_fileName;
    std::vector<TSection> m_sections;
    QHash<QString, std::size_t> m_sectionIndex; // by case-folded name
    bool m_blank = true;
};
