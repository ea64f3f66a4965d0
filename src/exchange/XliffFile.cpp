// XLIFF through Qt's XML stream reader and writer: 1.2 written, 1.0 to 1.2 read.
#include <QBuffer>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "exchange/ExchangeFiles.h"
#include "platform/Charset.h"
#include "platform/XmlReading.h"

namespace vorla {

namespace {
const QString kNamespace = QStringLiteral("urn:oasis:names:tc:xliff:document:1.2");

// Collects what the XML writer writes; the owner hands it to the file between the
// writer's calls, so that no error of the file's is raised inside Qt's code.
class BufferDevice final : public QIODevice {
public:
    BufferDevice() { open(QIODevice::WriteOnly); }
    void MoveTo(AppendingFile& file) {
        file.Append(buffer_);
        buffer_.clear();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        buffer_.append(data, size);
        return size;
    }

private:
    QByteArray buffer_;
};

// A carriage return as a character reference: a reader turns a literal one into a line feed.
void WriteText(QXmlStreamWriter& xml, const QString& text) {
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('\r')); at >= 0; at = text.indexOf(QLatin1Char('\r'), start)) {
        xml.writeCharacters(text.mid(start, at - start));
        xml.writeEntityReference(QStringLiteral("#13"));
        start = at + 1;
    }
    xml.writeCharacters(text.mid(start));
}

QString StateName(UnitState state) {
    switch (state) {
        case UnitState::Untranslated: return QStringLiteral("needs-translation");
        case UnitState::Translated: return QStringLiteral("translated");
        case UnitState::NeedsReview: return QStringLiteral("needs-review-translation");
        case UnitState::Unmarked: break;
    }
    return {};
}

class XliffWriter final : public UnitWriter {
public:
    XliffWriter(const ExchangeHeader& header, const std::string& path)
        : header_(header), file_(path), xml_(&device_) {
        xml_.setAutoFormatting(true);
        xml_.writeStartDocument();
        xml_.writeStartElement(QStringLiteral("xliff"));
        xml_.writeDefaultNamespace(kNamespace);
        xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
        xml_.writeStartElement(QStringLiteral("file"));
        xml_.writeAttribute(QStringLiteral("original"), QString::fromStdString(header.fileName));
        xml_.writeAttribute(QStringLiteral("source-language"), QString::fromStdString(header.sourceLanguage));
        xml_.writeAttribute(QStringLiteral("target-language"), QString::fromStdString(header.targetLanguage));
        xml_.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
        xml_.writeStartElement(QStringLiteral("body"));
    }

    void Write(const std::vector<ExchangeUnit>& units) override {
        for (const ExchangeUnit& unit : units) {
            const QString key = platform::TextOfUtf8(unit.key);
            xml_.writeStartElement(QStringLiteral("trans-unit"));
            xml_.writeAttribute(QStringLiteral("id"), key);
            xml_.writeAttribute(QStringLiteral("resname"), key);
            xml_.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            if (header_.carNames) {
                xml_.writeAttribute(QStringLiteral("size-unit"), QStringLiteral("byte"));
                xml_.writeAttribute(QStringLiteral("maxbytes"), QStringLiteral("32"));
            }
            xml_.writeStartElement(QStringLiteral("source"));
            WriteText(xml_, unit.source);
            xml_.writeEndElement();
            xml_.writeStartElement(QStringLiteral("target"));
            if (unit.state != UnitState::Unmarked) xml_.writeAttribute(QStringLiteral("state"), StateName(unit.state));
            if (unit.state != UnitState::Untranslated) WriteText(xml_, unit.target);
            xml_.writeEndElement();
            if (unit.previousSource && unit.state == UnitState::NeedsReview) {
                // The unit as it was translated: the source then, with its translation (an
                // alternative needs a target); tools show the new source against it.
                xml_.writeStartElement(QStringLiteral("alt-trans"));
                xml_.writeAttribute(QStringLiteral("alttranstype"), QStringLiteral("previous-version"));
                xml_.writeStartElement(QStringLiteral("source"));
                WriteText(xml_, *unit.previousSource);
                xml_.writeEndElement();
                xml_.writeStartElement(QStringLiteral("target"));
                WriteText(xml_, unit.target);
                xml_.writeEndElement();
                xml_.writeEndElement();
            }
            if (unit.notInReference) {
                xml_.writeTextElement(QStringLiteral("note"), QStringLiteral("not in the reference"));
            }
            xml_.writeEndElement();
        }
        device_.MoveTo(file_);
    }

    void Finish() override {
        xml_.writeEndDocument();
        device_.MoveTo(file_);
        file_.Finish();
    }

private:
    ExchangeHeader header_;
    AppendingFile file_;
    BufferDevice device_;
    QXmlStreamWriter xml_;
};

// A target's state: "needs-translation" and "new" are not done yet; the other "needs-"
// states are translations to look at again, as fuzzy PO entries are; the rest are done.
TargetState StateOfTarget(QStringView state) {
    if (state == u"needs-translation" || state == u"new") return TargetState::Empty;
    return state.startsWith(u"needs-") ? TargetState::Fuzzy : TargetState::Translated;
}

// The encoding the XML declaration names; empty where there is none.
QString DeclaredEncoding(const QByteArray& bytes) {
    if (!bytes.startsWith("<?xml")) return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0) return {};
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The root element as the message names it: <html>, <xliff version="2.0">.
std::string RootName(const QXmlStreamReader& xml) {
    std::string name = "<" + xml.qualifiedName().toString().toStdString();
    if (xml.name() == u"xliff" && xml.attributes().hasAttribute(QStringLiteral("version"))) {
        name += " version=\"" + xml.attributes().value(QStringLiteral("version")).toString().toStdString() + "\"";
    }
    return name + ">";
}

}  // namespace

std::unique_ptr<UnitWriter> MakeXliffWriter(const ExchangeHeader& header, const std::string& path) {
    return std::make_unique<XliffWriter>(header, path);
}

void ReadXliff(const QByteArray& bytes, const UnitVisitor& visit) {
    // Without a byte-order mark of UTF-16 or UTF-32, and without another encoding declared,
    // the file must be UTF-8; a Windows code page would only show up as a Qt parse error.
    const bool wide = bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") ||
                      bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4));
    const QString encoding = DeclaredEncoding(bytes).toLower();
    if (!wide && (encoding.isEmpty() || encoding == u"utf-8" || encoding == u"utf8")) {
        const long long bad = FirstLineNotUtf8(bytes);
        if (bad > 0) throw ExchangeFileError(bad, kNotUtf8);
    }
    // Through a device: the reader then decodes a block at a time rather than the whole
    // file into UTF-16 at once. An encoding Qt does not know by itself (Qt without ICU, on
    // Windows) is decoded by the system's code page first, and the reader gets the text.
    QBuffer device;
    QXmlStreamReader xml;
    platform::Charset declared(encoding);
    if (!wide && !encoding.isEmpty() && !declared.KnownToQt() && declared.IsValid()) {
        xml.addData(declared.Decode(bytes));
    } else {
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        xml.setDevice(&device);
    }
    platform::ExternalEntityGuard entities(xml);
    int unitDepth = 0;  // the depth of the trans-unit being read; 0 outside one
    int depth = 0;
    bool hasTarget = false;
    TargetState targetState = TargetState::Translated;
    ImportedUnit unit;
    while (!xml.atEnd()) {
        xml.readNext();
        if (const std::optional<platform::XmlRefusal> refusal = entities.Check()) {
            throw ExchangeFileError(refusal->line, refusal->message);
        }
        if (xml.isStartElement()) {
            ++depth;
            const auto name = xml.name();
            if (depth == 1) {
                // 1.0 and 1.1 (translate-toolkit writes 1.1) have the elements and states read
                // here as 1.2 has them.
                const auto version = xml.attributes().value(QStringLiteral("version"));
                if (name != u"xliff" || (version != u"1.2" && version != u"1.1" && version != u"1.0")) {
                    throw ExchangeFileError(xml.lineNumber(), "not an XLIFF 1.0, 1.1 or 1.2 file: root " + RootName(xml));
                }
            } else if (name == u"trans-unit" && unitDepth == 0) {
                if (!xml.attributes().hasAttribute(QStringLiteral("id"))) {
                    throw ExchangeFileError(xml.lineNumber(), "a trans-unit without an id");
                }
                unitDepth = depth;
                hasTarget = false;
                targetState = TargetState::Translated;
                unit = ImportedUnit{};
                unit.hasSource = false;
                unit.key = xml.attributes().value(QStringLiteral("id")).toString().toStdString();
            } else if (unitDepth > 0 && depth == unitDepth + 1 && (name == u"target" || name == u"source")) {
                // The unit's own source and target, not those of its alternatives; inline
                // elements of other tools (<g>, <mrk>) keep their text.
                const bool target = name == u"target";
                if (target) targetState = StateOfTarget(xml.attributes().value(QStringLiteral("state")));
                QString text = platform::ReadInlineText(xml);
                if (target) {
                    unit.target = std::move(text);
                    hasTarget = true;
                } else {
                    unit.source = std::move(text);
                    unit.hasSource = true;
                }
                --depth;
            }
        } else if (xml.isEndElement()) {
            if (unitDepth > 0 && depth == unitDepth) {
                unit.state = !hasTarget || unit.target.isEmpty() ? TargetState::Empty : targetState;
                visit(unit);
                unitDepth = 0;
            }
            --depth;
        }
    }
    if (xml.hasError()) throw ExchangeFileError(xml.lineNumber(), xml.errorString().toStdString());
}

}  // namespace vorla
