// JSON designs and their schema, both walked from the field table: every
// key of the table is a JSON field with its range and default, a JSON design
// gives the design its project file gives, and what the reader refuses it
// names.
#include "document/DesignTable.h"
#include "service/DesignJson.h"
#include "service/DesignSchema.h"
#include "service/ServiceRequest.h"
#include "support/DesignFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Gives the object as JSON text, so that a round trip also covers writing and parsing and not only
// objects in memory.
QByteArray Json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The design of the project text a JSON design is sent on as.
TDesign DesignSentOn(const QByteArray& json)
{
    // Two readers run in turn: the JSON becomes project text, and that text is read as a project
    // file would be. A fault in either shows as a different design.
    return DesignOfProjectText(ProjectTextOfJsonDesign(json));
}

// Gives the message of the refusal, or "(taken)" when nothing was thrown. No expected wording
// occurs in "(taken)", so a design wrongly accepted fails the caller's check and shows up as such
// in its output.
QString RefusalOf(const QByteArray& json)
{
    try {
        ProjectTextOfJsonDesign(json);
    } catch (const TServiceRefusal& refusal) {
        // This check does not end the helper, so a wrong status is reported and the message still
        // goes back to be compared. An exception of another type is not caught here and fails the
        // test.
        EXPECT_EQ(refusal.Status, 400);
        return refusal.Message;
    }
    return QStringLiteral("(taken)");
}

} // namespace

// Checked in both directions: the loop over the table finds each key in the schema, and the count
// at the end shows that the schema holds no field beyond them.
TEST(DesignJsonTest, TheSchemaNamesEveryKeyOfTheTableWithItsRangeAndDefault)
{
    const QJsonObject sections = DesignSchema().value("properties").toObject();
    const QJsonObject startUp = JsonOfDesign(DesignOfEmptyProject());
    int keys = 0;
    for (const TDesignRow& row : DesignRows()) {
        if (!row.IsKey())
            continue;
        ++keys;
        const QString section = QString::fromStdU16String(row.Section);
        const QString key = QString::fromStdU16String(row.Key);
        SCOPED_TRACE((section + u'.' + key).toStdString());
        // A missing section or key yields an empty object at each step instead of failing, so a
        // gap anywhere along the path ends at the assertion below.
        const QJsonObject field = sections.value(section).toObject().value("properties").toObject().value(key).toObject();
        ASSERT_FALSE(field.isEmpty());
        EXPECT_EQ(field.value("title").toString(), QString::fromStdU16String(row.Name));
        // JSON values are equal only when their types match too, so the schema must state a
        // default in the form the design writer uses: a colour written as "#FFFFFF" does not equal
        // the same colour as a number.
        EXPECT_EQ(field.value("default"), startUp.value(section).toObject().value(key));
        if (row.Kind == TDesignFieldKind::Number) {
            EXPECT_EQ(field.value("minimum").toInt(), row.Min);
            EXPECT_EQ(field.value("maximum").toInt(), row.Max);
        }
    }
    // Counts from the schema's side. One field the table lacks would make this one more than the
    // keys counted above.
    int fields = 0;
    for (const QJsonValue& section : sections)
        fields += int(section.toObject().value("properties").toObject().size());
    EXPECT_EQ(fields, keys); // and nothing else
}

TEST(DesignJsonTest, DefaultsAreWhatAProjectFileWithoutTheKeyGives)
{
    // The switched groups' colours of a file without them, not the start-up swatches.
    const QJsonObject startUp = JsonOfDesign(DesignOfEmptyProject());
    EXPECT_EQ(startUp.value("gradual").toObject().value("StartColor").toString(), "#FFFFFF");
    EXPECT_EQ(startUp.value("stroke").toObject().value("StrokeColor").toString(), "#FF0000");
    EXPECT_EQ(startUp.value("glow").toObject().value("GlowColor").toString(), "#FFD700");
    EXPECT_EQ(startUp.value("font").toObject().value("Size").toInt(), 33);
    EXPECT_TRUE(SameDesign(DesignOfJson("{}"), DesignOfEmptyProject()));
    // Keys that are not given add no lines to the project text, which leaves their defaults to the
    // project reader.
    EXPECT_TRUE(ProjectTextOfJsonDesign("{}").isEmpty());
}

// Each JSON design is compared with handwritten project text along two paths: read directly, and
// turned into project text first.
TEST(DesignJsonTest, AJsonDesignGivesTheDesignOfItsProjectFile)
{
    struct Case {
        const char* name;
        QByteArray json;
        QByteArray project;
    };
    // A colour string is red, green, blue, while the project's number has red in its lowest byte:
    // "#102030" is 0x302010, which is 3153936. A colour given as a number is the project's number
    // already, so 255 stays 255. In the last case the project text puts an outer pair of quotes
    // around the value; the quotes and blanks inside that pair belong to the text.
    const Case cases[] = {
        {"text and font", R"({"text":{"Text":"Hello there"},"font":{"Font":"Liberation Serif","Size":60,"Bold":true}})",
         "[text]\nText=Hello there\n[font]\nFont=Liberation Serif\nSize=60\nBold=1\n"},
        {"colours both ways", R"({"color":{"TextColor":"#102030","BackgroundColor":255,"Transparent":true}})",
         "[color]\nTextColor=3153936\nBackgroundColor=255\nTransparent=1\n"},
        {"a system colour", R"({"shadow":{"Shadow":true,"ShadowColor":-16777201}})",
         "[shadow]\nShadow=1\nShadowColor=-16777201\n"},
        {"names in any case", R"({"GRADUAL":{"gradual":true,"layout":3}})", "[gradual]\nGradual=1\nLayout=3\n"},
        {"no list item", R"({"texture":{"Style":-1}})", "[texture]\nStyle=-1\n"},
        {"ranges' ends", R"({"effect":{"Angle":-360,"Noise":255},"image":{"SizeMode":2,"Width":16384,"Scale":8}})",
         "[effect]\nAngle=-360\nNoise=255\n[image]\nSizeMode=2\nWidth=16384\nScale=8\n"},
        {"blanks and quotes kept", R"({"text":{"Text":" \"quoted\" "}})", "[text]\nText=\" \"quoted\" \"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameDesign(DesignOfJson(c.json), DesignOfProjectText(c.project)));
        EXPECT_TRUE(SameDesign(DesignSentOn(c.json), DesignOfProjectText(c.project)));
    }
}

TEST(DesignJsonTest, EveryFieldOfADesignComesBackThroughJson)
{
    // Each value away from its start-up one, so a field the JSON lost shows.
    const QByteArray project = "[text]\nText=Round trip\n[font]\nFont=DejaVu Sans\nSize=71\nBold=1\nItalic=1\n"
                               "Outline=1\nStrikeOut=1\nUnderline=1\nHorzMirror=1\nVertMirror=1\n"
                               "[texture]\nTexture=1\nImage=tile.png\nStyle=3\n"
                               "[color]\nTextColor=123456\nBackgroundColor=654321\nTransparent=1\n"
                               "[gradual]\nGradual=1\nStartColor=111\nEndColor=222\nLayout=5\n"
                               "[shadow]\nShadow=1\nShadowColor=333\nShadowBlur=12\nShadowAlpha=34\nOffsetX=-5\n"
                               "OffsetY=7\n[effect]\nBlur=9\nAlpha=50\nAngle=45\nNoise=10\nSpray=11\nLetterSpacing=3\n"
                               "[stroke]\nStroke=1\nStrokeColor=444\nStrokeWidth=5\n"
                               "[glow]\nGlow=1\nGlowColor=555\nGlowSize=6\nGlowStrength=40\n"
                               "[image]\nSizeMode=2\nWidth=300\nHeight=90\nMargin=3\nScale=2\n"
                               "[background]\nPicture=back.png\nMode=1\n";
    const TDesign design = DesignOfProjectText(project);
    EXPECT_TRUE(SameDesign(DesignOfJson(Json(JsonOfDesign(design))), design));
    EXPECT_TRUE(SameDesign(DesignSentOn(Json(JsonOfDesign(design))), design));
    // The start-up values must pass the reader as well: whatever the writer puts out for an
    // untouched design has to be accepted and give that design again.
    EXPECT_TRUE(SameDesign(DesignOfJson(Json(JsonOfDesign(DesignOfEmptyProject()))), DesignOfEmptyProject()));
}

TEST(DesignJsonTest, WhatTheReaderRefusesItNames)
{
    struct Case {
        const char* name;
        QByteArray json;
        const char* saying;
    };
    // Each expected wording is only a part of the message. The numbers lie just past their limits:
    // 201 over 200, -21 under -20, and 4294967296 is 2^32, one more than 32 bits hold. Types are
    // not converted, so "40" is no number and 1 is no switch.
    const Case cases[] = {
        {"not JSON", "{\"text\":", "not JSON"},
        {"not an object", "[1,2]", "JSON object"},
        {"unknown section", R"({"colour":{}})", "no section \"colour\""},
        {"section not an object", R"({"text":"Hello"})", "section \"text\" must be an object"},
        {"unknown field", R"({"font":{"Sise":40}})", "no field \"Sise\""},
        {"a picture is no key", R"({"texture":{"Texture Picture":"x"}})", "no field"},
        {"text as a number", R"({"text":{"Text":5}})", "text.Text is text"},
        {"switch as a number", R"({"font":{"Bold":1}})", "font.Bold is a switch"},
        {"number over its range", R"({"font":{"Size":201}})", "font.Size must be a whole number from 1 to 200"},
        {"number under its range", R"({"shadow":{"OffsetX":-21}})", "from -20 to 20"},
        {"a fraction", R"({"font":{"Size":40.5}})", "font.Size"},
        {"number as text", R"({"font":{"Size":"40"}})", "font.Size"},
        {"list item over its range", R"({"gradual":{"Layout":6}})", "or -1 for none"},
        {"colour without its hash", R"({"color":{"TextColor":"102030"}})", "color.TextColor is a colour"},
        {"colour too short", R"({"color":{"TextColor":"#12345"}})", "is a colour"},
        {"colour past 32 bits", R"({"color":{"TextColor":4294967296}})", "is a colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text after the check is evaluated only when it fails, so the design is read a second
        // time just to print the message it really gave.
        EXPECT_TRUE(RefusalOf(c.json).contains(QString::fromUtf8(c.saying))) << RefusalOf(c.json).toStdString();
    }
}
