// XLIFF 1.2 through Qt's XML stream reader and writer.
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "exchange/ExchangeFiles.h"

namespace vorla {

namespace {
const QString kNamespace = QStringLiteral("urn:oasis:names:tc:xliff:document:1.2");

// A carriage return as a character reference: a reader turns a literal one into a line feed.
void WriteTextElement(QXmlStreamWriter& xml, const QString& name, const QString& text) {
    xml.writeStartElement(name);
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('\r')); at >= 0; at = text.indexOf(QLatin1Char('\r'), start)) {
        xml.writeCharacters(text.mid(start, at - start));
        xml.writeEntityReference(QStringLiteral("#13"));
        start = at + 1;
    }
    xml.writeCharacters(text.mid(start));
    xml.writeEndElement();
}
}  // namespace

QByteArray WriteXliff(const ExchangeHeader& header, const std::vector<ExchangeUnit>& units) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("xliff"));
    xml.writeDefaultNamespace(kNamespace);
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeStartElement(QStringLiteral("file"));
    xml.writeAttribute(QStringLiteral("original"), QString::fromStdString(header.fileName));
    xml.writeAttribute(QStringLiteral("source-language"), QString::fromStdString(header.sourceLanguage));
    xml.writeAttribute(QStringLiteral("target-language"), QString::fromStdString(header.targetLanguage));
    xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    xml.writeStartElement(QStringLiteral("body"));
    for (const ExchangeUnit& unit : units) {
        const QString key = QString::fromStdString(unit.key);
        xml.writeStartElement(QStringLiteral("trans-unit"));
        xml.writeAttribute(QStringLiteral("id"), key);
        xml.writeAttribute(QStringLiteral("resname"), key);
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        if (header.carNames) {
            xml.writeAttribute(QStringLiteral("size-unit"), QStringLiteral("byte"));
            xml.writeAttribute(QStringLiteral("maxbytes"), QStringLiteral("32"));
        }
        WriteTextElement(xml, QStringLiteral("source"), unit.source);
        WriteTextElement(xml, QStringLiteral("target"), unit.target);
        if (unit.notInReference) xml.writeTextElement(QStringLiteral("note"), QStringLiteral("not in the reference"));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

std::vector<ImportedUnit> ReadXliff(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    std::vector<ImportedUnit> units;
    int unitDepth = 0;  // the depth of the trans-unit being read; 0 outside one
    int depth = 0;
    bool hasTarget = false;
    ImportedUnit unit;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto name = xml.name();
            if (name == QLatin1String("trans-unit") && unitDepth == 0) {
                if (!xml.attributes().hasAttribute(QStringLiteral("id"))) {
                    throw ExchangeFileError(xml.lineNumber(), "a trans-unit without an id");
                }
                unitDepth = depth;
                hasTarget = false;
                unit = ImportedUnit{};
                unit.key = xml.attributes().value(QStringLiteral("id")).toString().toStdString();
            } else if (unitDepth > 0 && depth == unitDepth + 1 && name == QLatin1String("target")) {
                // The unit's own target, not one of its alternatives; inline elements of
                // other tools (<g>, <mrk>) keep their text.
                unit.target = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                hasTarget = true;
                --depth;
            }
        } else if (xml.isEndElement()) {
            if (unitDepth > 0 && depth == unitDepth) {
                unit.skipped = !hasTarget || unit.target.isEmpty();
                units.push_back(std::move(unit));
                unitDepth = 0;
            }
            --depth;
        }
    }
    if (xml.hasError()) throw ExchangeFileError(xml.lineNumber(), xml.errorString().toStdString());
    return units;
}

}  // namespace vorla
