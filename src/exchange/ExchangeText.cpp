#include "exchange/ExchangeText.h"

#include "exchange/ExchangeFiles.h"

#include "platform/CodePage.h"

namespace vorla {

namespace {
constexpr char16_t kByteEscapeBase = 0xF700;

bool CarriedAsText(char16_t character) {
    return character >= 0x20 || character == u'\t' || character == u'\n' || character == u'\r';
}

QString Escaped(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t character = text[i].unicode();
        if (!CarriedAsText(character)) text[i] = QChar(static_cast<char16_t>(kByteEscapeBase + character));
    }
    return text;
}

// The escapes of control bytes taken back; those of undefined bytes the code page knows itself.
QString Unescaped(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t character = text[i].unicode();
        if (character >= kByteEscapeBase && character < kByteEscapeBase + 0x20 &&
            !CarriedAsText(static_cast<char16_t>(character - kByteEscapeBase))) {
            text[i] = QChar(static_cast<char16_t>(character - kByteEscapeBase));
        }
    }
    return text;
}
}  // namespace

QString ToExchangeText(std::string_view bytes, const platform::CodePage& codePage) {
    return Escaped(codePage.Decode(bytes));
}

QString ExchangeTextOfRecorded(std::string_view recordedUtf8) {
    return Escaped(QString::fromUtf8(recordedUtf8.data(), static_cast<qsizetype>(recordedUtf8.size())));
}

std::string RecordedTextOf(const QString& text) {
    return Unescaped(text).toUtf8().toStdString();
}

std::optional<std::string> FromExchangeText(const QString& text, const platform::CodePage& codePage,
                                            QStringList* missing) {
    const QString decoded = Unescaped(text);
    std::optional<std::string> bytes = codePage.TryEncode(decoded);
    if (!bytes && missing != nullptr) *missing = codePage.UnencodableCharacters(decoded);
    return bytes;
}

}  // namespace vorla
