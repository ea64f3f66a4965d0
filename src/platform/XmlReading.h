#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <optional>
#include <string>

// Qt's XML stream reader kept to what a file itself holds: the TMX and XLIFF readers read
// files from anywhere, so a file must neither run the stack out nor lose text to an entity.
namespace vorla::platform {

// How deep elements may nest inside one text (<seg>, <source>): far beyond the markup any
// tool writes, far below what the stack would hold.
inline constexpr int kMaxInlineDepth = 1000;

// The text of the element `xml` stands on with the text of every element inside it, as
// QXmlStreamReader::readElementText(IncludeChildElements) gives it, but read in a loop, not
// by recursion. Elements nested deeper than `maxDepth` inside it are an error of the reader
// (hasError(), at the line of the first one too deep); what was read until then comes back.
QString ReadInlineText(QXmlStreamReader& xml, int maxDepth = kMaxInlineDepth);

struct XmlRefusal {
    long long line;
    std::string message;
};

// Refuses entities from outside the file. The reader fetches none, but leaves their text out
// without a word: a declared external entity reads as nothing, and a reference to one an
// external DTD might declare comes as an empty EntityReference token. The guard sets itself
// as the reader's entity resolver (which answers nothing, so the reader reads as before) to
// hear of every reference to an undeclared entity, attributes' too.
class ExternalEntityGuard final : public QXmlStreamEntityResolver {
public:
    explicit ExternalEntityGuard(QXmlStreamReader& xml);
    ~ExternalEntityGuard() override;
    ExternalEntityGuard(const ExternalEntityGuard&) = delete;
    ExternalEntityGuard& operator=(const ExternalEntityGuard&) = delete;

    // Call after every token the caller reads itself (the DTD's declarations can be seen only
    // while the reader stands on it) and before a text read is used: the first external
    // entity declared or used so far, with its line. Nothing while the reader has an error of
    // its own.
    std::optional<XmlRefusal> Check();

    QString resolveUndeclaredEntity(const QString& name) override;

private:
    void Refuse(QStringView name, long long line);

    QXmlStreamReader& xml_;
    bool externalDtd_ = false;  // whether the DOCTYPE names a DTD outside the file
    std::optional<XmlRefusal> refusal_;
};

}  // namespace vorla::platform
