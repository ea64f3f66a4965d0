#include "platform/XmlReading.h"

#include <QRegularExpression>

namespace vorla::platform {

namespace {

// The line of an entity's declaration, counted back from the DTD's end, where the reader stands.
long long DeclarationLine(const QXmlStreamReader& xml, const QString& name) {
    const QString dtd = xml.text().toString();
    const QRegularExpression declaration(
        QStringLiteral("<!ENTITY\\s+(?:%\\s+)?%1\\s").arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch match = declaration.match(dtd);
    if (!match.hasMatch()) return xml.lineNumber();
    return xml.lineNumber() - dtd.mid(match.capturedStart()).count(QLatin1Char('\n'));
}

}  // namespace

QString ReadInlineText(QXmlStreamReader& xml, int maxDepth) {
    if (!xml.isStartElement()) return {};
    const QString element = xml.name().toString();
    QString text;
    int depth = 0;  // of the element being read, inside the one we started on
    while (true) {
        switch (xml.readNext()) {
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference: text += xml.text(); break;
            case QXmlStreamReader::StartElement:
                if (++depth > maxDepth) {
                    xml.raiseError(QStringLiteral("<%1> holds elements nested more than %2 deep")
                                       .arg(element)
                                       .arg(maxDepth));
                    return text;
                }
                break;
            case QXmlStreamReader::EndElement:
                if (depth == 0) return text;
                --depth;
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction: break;
            default:
                // Inside an element only an error comes here (Invalid).
                if (xml.hasError()) return text;
                break;
        }
    }
}

ExternalEntityGuard::ExternalEntityGuard(QXmlStreamReader& xml) : xml_(xml) { xml_.setEntityResolver(this); }

ExternalEntityGuard::~ExternalEntityGuard() { xml_.setEntityResolver(nullptr); }

std::optional<XmlRefusal> ExternalEntityGuard::Check() {
    if (xml_.tokenType() == QXmlStreamReader::DTD) {
        externalDtd_ = !xml_.dtdSystemId().isEmpty() || !xml_.dtdPublicId().isEmpty();
        // Parameter entities and unparsed (NDATA) ones are among the declarations too.
        for (const QXmlStreamEntityDeclaration& declaration : xml_.entityDeclarations()) {
            if (!declaration.systemId().isEmpty() || !declaration.publicId().isEmpty()) {
                const QString name = declaration.name().toString();
                Refuse(name, DeclarationLine(xml_, name));
            }
        }
    } else if (xml_.tokenType() == QXmlStreamReader::EntityReference) {
        Refuse(xml_.name(), xml_.lineNumber());
    }
    if (xml_.hasError()) return std::nullopt;
    return refusal_;
}

QString ExternalEntityGuard::resolveUndeclaredEntity(const QString& name) {
    // Without an external DTD the reader refuses the reference itself, a token later.
    if (externalDtd_) Refuse(name, xml_.lineNumber());
    return {};  // null: the reader goes on as without a resolver
}

void ExternalEntityGuard::Refuse(QStringView name, long long line) {
    if (refusal_) return;
    refusal_ = XmlRefusal{line, "external entity \"" + name.toString().toStdString() + "\" is not allowed"};
}

}  // namespace vorla::platform
