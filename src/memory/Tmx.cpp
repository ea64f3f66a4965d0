// TMX 1.4b through Qt's XML stream reader and writer.
#include "memory/Tmx.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "ProgramInfo.h"
#include "platform/Charset.h"
#include "platform/IoError.h"
#include "platform/OutputFile.h"
#include "platform/XmlReading.h"

namespace vorla::memory {

namespace {

// Base of the escapes for control characters, in Unicode's private use area: U+0001 is written as
// U+F701. XML 1.0 does not allow such characters even as references.
constexpr char16_t kEscapeBase = 0xF700;
const QString kOriginProperty = QStringLiteral("x-origin");
const QString kKeyProperty = QStringLiteral("x-key");
// T and Z are quoted, so Qt takes them as plain letters: second 0 of the epoch is written
// 19700101T000000Z, and when parsed the Z says nothing about the zone.
const QString kTimeFormat = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");

// Only the range below U+0020 is decided here: tab, line feed and carriage return pass, the other
// 29 do not.
bool XmlCarries(char16_t c) {
    return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r';
}

// An empty language is written as "und", which MemoryLanguage turns back into an empty one.
QString TmxLanguage(const std::string& language) {
    return language.empty() ? QStringLiteral("und") : platform::TextOfUtf8(language);
}

}  // namespace

std::string MemoryLanguage(const QString& xmlLanguage) {
    QString language = xmlLanguage.toLower();
    const qsizetype cut = language.indexOf(QRegularExpression(QStringLiteral("[-_]")));
    if (cut >= 0) language.truncate(cut);
    if (language == QLatin1String("und") || language == QLatin1String("*all*")) return {};
    return language.toStdString();
}

namespace {

QString TmxTime(std::int64_t seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(kTimeFormat);
}

// A time that is missing or written in another format gives `fallback`.
std::int64_t UnitTime(QStringView text, std::int64_t fallback) {
    QDateTime time = QDateTime::fromString(text.toString(), kTimeFormat);
    if (!time.isValid()) return fallback;
    // The parsed time counts as local until this relabels the same clock reading as UTC. Without
    // it, 12:00 read in a UTC+2 zone would be stored as 10:00.
    time.setTimeZone(QTimeZone::utc());
    return time.toSecsSinceEpoch();
}

// Segment text: a carriage return as a character reference (a reader makes a line feed of a
// literal one), control characters as their escapes.
void WriteSegment(QXmlStreamWriter& xml, const std::string& text) {
    QString segment = platform::TextOfUtf8(text);
    xml.writeStartElement(QStringLiteral("seg"));
    // `start` marks the first character not yet written. For "a\rb" the loop writes "a" and the
    // reference and moves it to 2; the call after the loop writes "b". Escapes are made in place,
    // so they go out with the run around them.
    qsizetype start = 0;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const char16_t c = segment[i].unicode();
        if (c == u'\r') {
            xml.writeCharacters(segment.mid(start, i - start));
            xml.writeEntityReference(QStringLiteral("#13"));
            start = i + 1;
        } else if (!XmlCarries(c)) {
            segment[i] = QChar(static_cast<char16_t>(kEscapeBase + c));
        }
    }
    xml.writeCharacters(segment.mid(start));
    xml.writeEndElement();
}

std::string SegmentText(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Undoes the escape of WriteSegment: U+F701 becomes U+0001, while U+F70A stays, since a
        // line feed is never escaped.
        if (c >= kEscapeBase && c < kEscapeBase + 0x20 && !XmlCarries(static_cast<char16_t>(c - kEscapeBase))) {
            text[i] = QChar(static_cast<char16_t>(c - kEscapeBase));
        }
    }
    return text.toStdString();
}

// One tuv of a tu, its language already cut down by MemoryLanguage and its escapes undone.
struct Variant {
    std::string language;
    std::string text;
};

}  // namespace

TmxReadResult ReadTmx(const std::string& path, std::int64_t now) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) throw TmxError(0, "cannot be read: " + file.errorString().toStdString());
    return ReadTmx(file, QFileInfo(file.fileName()).fileName().toStdString(), now);
}

// Nested loops pull tokens from the reader: the outer one looks for header, body and tu, the inner
// ones consume a tu with everything in it. An XML error only breaks out of them, and the check
// after the loops throws it. Units are returned only when the whole document was read without an
// error.
TmxReadResult ReadTmx(QIODevice& device, const std::string& fileName, std::int64_t now) {
    QXmlStreamReader xml(&device);
    platform::ExternalEntityGuard entities(xml);
    TmxReadResult result;
    QString headerSource;
    bool inBody = false;
    auto fail = [&](const std::string& message) -> TmxError {
        // What is wrong may be text an external entity left out (xml:lang="&lang;").
        if (const std::optional<platform::XmlRefusal> refusal = entities.Check()) {
            return TmxError(refusal->line, refusal->message);
        }
        return TmxError(xml.lineNumber(), message);
    };
    auto checkEntities = [&] {
        if (const std::optional<platform::XmlRefusal> refusal = entities.Check()) {
            throw TmxError(refusal->line, refusal->message);
        }
    };
    // To the root element, past the DTD, whose entities are seen only while the reader is on it.
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        checkEntities();
        if (xml.isStartElement() || xml.isEndDocument()) break;
    }
    if (!xml.isStartElement()) {
        throw xml.hasError() ? fail(xml.errorString().toStdString()) : fail("no <tmx> element");
    }
    if (xml.name() != QLatin1String("tmx")) throw fail("the root element is <" + xml.name().toString().toStdString() + ">, not <tmx>");
    while (!xml.atEnd()) {
        xml.readNext();
        checkEntities();
        if (xml.isEndElement() && xml.name() == QLatin1String("body")) inBody = false;
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        if (name == QLatin1String("header")) {
            headerSource = xml.attributes().value(QStringLiteral("srclang")).toString();
        } else if (name == QLatin1String("body")) {
            inBody = true;
        } else if (name == QLatin1String("tu") && inBody) {
            QString sourceLanguage = xml.attributes().value(QStringLiteral("srclang")).toString();
            if (sourceLanguage.isEmpty()) sourceLanguage = headerSource;
            const QStringView created = xml.attributes().value(QStringLiteral("creationdate"));
            const QStringView changed = xml.attributes().value(QStringLiteral("changedate"));
            MemoryUnit base;
            base.origin = fileName;
            // The last change counts before the creation. With neither, the empty text does not
            // parse and the unit gets `now`.
            base.time = UnitTime(changed.isEmpty() ? created : changed, now);
            std::vector<Variant> variants;
            // A place in `variants` rather than a pointer, as the vector still grows; empty until
            // the source language turns up.
            std::optional<std::size_t> source;
            // Each branch must read its child up to the end tag: readNextStartElement returns
            // false at an end tag, so one left over would end this loop before the tu does.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("prop")) {
                    const QString type = xml.attributes().value(QStringLiteral("type")).toString();
                    // An element inside a prop is an error to readElementText, which makes the
                    // whole file invalid.
                    const std::string value = xml.readElementText().toStdString();
                    if (type == kOriginProperty && !value.empty()) base.origin = value;
                    if (type == kKeyProperty) base.originKey = value;
                } else if (xml.name() == QLatin1String("tuv")) {
                    QString language = xml.attributes().value(QStringLiteral("xml:lang")).toString();
                    if (language.isEmpty()) language = xml.attributes().value(QStringLiteral("lang")).toString();
                    if (language.isEmpty()) throw fail("a <tuv> without xml:lang");
                    bool hasSegment = false;
                    std::string text;
                    while (xml.readNextStartElement()) {
                        if (xml.name() == QLatin1String("seg") && !hasSegment) {
                            text = SegmentText(platform::ReadInlineText(xml));
                            hasSegment = true;
                        } else {
                            xml.skipCurrentElement();
                        }
                    }
                    // Asked before hasSegment: broken XML would otherwise be reported as a missing
                    // seg.
                    if (xml.hasError()) break;
                    if (!hasSegment) throw fail("a <tuv> without <seg>");
                    const std::string memoryLanguage = MemoryLanguage(language);
                    // "*all*" (or none): the first <tuv> is the source.
                    const bool anySource = MemoryLanguage(sourceLanguage).empty();
                    // Both languages are cut to their primary subtag, and the first match stays
                    // the source. With srclang "en-US" and tuvs in de-DE, en-GB and fr, `source`
                    // becomes 1 and the tu gives en to de and en to fr.
                    if (!source && (anySource ? variants.empty() : memoryLanguage == MemoryLanguage(sourceLanguage))) {
                        source = variants.size();
                    }
                    variants.push_back({memoryLanguage, std::move(text)});
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (xml.hasError()) break;
            checkEntities();
            // Without its source language, or without a translation, a <tu> gives nothing.
            if (!source || variants.size() < 2) {
                // Counts the tu once. The loop below counts pairs instead: an empty source with
                // three translations adds 3.
                ++result.skipped;
                continue;
            }
            for (std::size_t i = 0; i < variants.size(); ++i) {
                if (i == *source) continue;
                // An empty text is no translation (tm add leaves out untranslated entries too):
                // stored, it would be offered first, at 100 %.
                if (variants[*source].text.empty() || variants[i].text.empty()) {
                    ++result.skipped;
                    continue;
                }
                MemoryUnit unit = base;
                unit.sourceLanguage = variants[*source].language;
                unit.source = variants[*source].text;
                unit.targetLanguage = variants[i].language;
                unit.target = variants[i].text;
                result.units.push_back(std::move(unit));
            }
        }
    }
    // Comes before the reader's own error, which a refused entity may have caused.
    checkEntities();
    if (xml.hasError()) throw fail(xml.errorString().toStdString());
    return result;
}

TmxImportResult ImportTmx(TranslationMemory& memory, const std::string& path) {
    // One time serves the whole import, so units without a readable date share it.
    TmxReadResult read = ReadTmx(path, CurrentUnitTime());
    TmxImportResult result;
    result.added = memory.Add(read.units);
    result.skipped = read.skipped;
    return result;
}

std::int64_t WriteTmx(TranslationMemory& memory, const UnitFilter& filter, QIODevice& device) {
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("tmx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.4"));
    // The attributes that follow belong to the header until the next element is started, so they
    // all have to be written before body.
    xml.writeEmptyElement(QStringLiteral("header"));
    xml.writeAttribute(QStringLiteral("creationtool"), QString::fromUtf8(kProgramName));
    xml.writeAttribute(QStringLiteral("creationtoolversion"), QString::fromUtf8(kProgramVersion));
    xml.writeAttribute(QStringLiteral("segtype"), QStringLiteral("sentence"));
    xml.writeAttribute(QStringLiteral("o-tmf"), QStringLiteral("vorla-memory"));
    xml.writeAttribute(QStringLiteral("adminlang"), QStringLiteral("en"));
    // "*all*" stays when the memory holds several source languages, such as en and de, and the
    // filter names none. Each tu carries its own srclang, which ReadTmx prefers to this one.
    QString headerSource = QStringLiteral("*all*");
    if (!filter.sourceLanguage.empty()) {
        headerSource = TmxLanguage(filter.sourceLanguage);
    } else if (const std::vector<std::string> languages = memory.SourceLanguages(); languages.size() == 1) {
        headerSource = TmxLanguage(languages.front());
    }
    xml.writeAttribute(QStringLiteral("srclang"), headerSource);
    xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    xml.writeAttribute(QStringLiteral("creationdate"), TmxTime(CurrentUnitTime()));
    xml.writeStartElement(QStringLiteral("body"));
    std::int64_t written = 0;
    // Units go to the device one by one in order of id, without being gathered first. ForEach
    // keeps a read transaction open meanwhile, so the export shows one state of the memory.
    memory.ForEach(filter, [&](const StoredUnit& stored) {
        const MemoryUnit& unit = stored.unit;
        xml.writeStartElement(QStringLiteral("tu"));
        xml.writeAttribute(QStringLiteral("srclang"), TmxLanguage(unit.sourceLanguage));
        // ReadTmx takes this back as the unit's time, since no changedate is written.
        xml.writeAttribute(QStringLiteral("creationdate"), TmxTime(unit.time));
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeStartElement(QStringLiteral("prop"));
        xml.writeAttribute(QStringLiteral("type"), kOriginProperty);
        xml.writeCharacters(platform::TextOfUtf8(unit.origin));
        xml.writeEndElement();
        if (!unit.originKey.empty()) {
            xml.writeStartElement(QStringLiteral("prop"));
            xml.writeAttribute(QStringLiteral("type"), kKeyProperty);
            xml.writeCharacters(platform::TextOfUtf8(unit.originKey));
            xml.writeEndElement();
        }
        // The source must come first: when its language is empty, srclang is "und", and ReadTmx
        // then takes the first tuv as the source. The pairs hold pointers, so no text is copied.
        for (const auto& [language, text] : {std::pair(&unit.sourceLanguage, &unit.source),
                                             std::pair(&unit.targetLanguage, &unit.target)}) {
            xml.writeStartElement(QStringLiteral("tuv"));
            xml.writeAttribute(QStringLiteral("xml:lang"), TmxLanguage(*language));
            WriteSegment(xml, *text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        ++written;
    });
    xml.writeEndDocument();
    // The writer keeps its error state, so one check at the end covers all the writes before it.
    if (xml.hasError()) throw TmxError(0, "cannot be written: " + device.errorString().toStdString());
    return written;
}

std::int64_t ExportTmx(TranslationMemory& memory, const UnitFilter& filter, const std::string& path,
                       std::ostream* standardOutput) {
    std::int64_t written = 0;
    try {
        platform::WriteOutputFile(
            path,
            [&](const std::string& name) {
                // Failures name the file, so that the output's own name replaces a temporary one.
                QFile file(QString::fromStdString(name));
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    throw platform::IoError("Cannot create", name, file.errorString().toStdString());
                }
                try {
                    written = WriteTmx(memory, filter, file);
                } catch (const TmxError&) {
                    // When the file itself has an error, the TmxError is dropped and the check
                    // below throws an IoError with the file's name instead. Without one, the
                    // TmxError goes on to the caller.
                    if (file.error() == QFileDevice::NoError) throw;
                }
                // The last bytes may still wait in QFile's buffer, so a full disk can show only at
                // this flush, after WriteTmx has returned normally.
                if (!file.flush() || file.error() != QFileDevice::NoError) {
                    throw platform::IoError("Cannot write", name, file.errorString().toStdString());
                }
                file.close();
            },
            standardOutput);
    } catch (const platform::IoError& error) {
        throw TmxError(0, error.what());
    }
    return written;
}

}  // namespace vorla::memory
