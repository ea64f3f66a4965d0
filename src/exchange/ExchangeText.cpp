/*
 * Turns code page bytes into the Unicode text that exchange files carry and back again, and finds
 * the line where a buffer stops being UTF-8. Going out, the text is decoded first and its control
 * characters are then replaced; coming back, the replacements are undone first and encoding
 * follows.
 */
#include "exchange/ExchangeText.h"

#include "exchange/ExchangeFiles.h"

#include "platform/CodePage.h"

namespace vorla {

namespace {
constexpr char16_t kByteEscapeBase = 0xF700;

bool CarriedAsText(char16_t character) {
    return character >= 0x20 || character == u'\t' || character == u'\n' || character == u'\r';
}
}  // namespace

QString ToExchangeText(std::string_view bytes, const platform::CodePage& codePage) {
    QString text = codePage.Decode(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t character = text[i].unicode();
        if (!CarriedAsText(character)) text[i] = QChar(static_cast<char16_t>(kByteEscapeBase + character));
    }
    return text;
}

std::optional<std::string> FromExchangeText(const QString& text, const platform::CodePage& codePage,
                                            QStringList* missing) {
    QString decoded = text;
    // U+F701 becomes 0x01 again, while U+F709 stays as it is, since a tab is never replaced on the
    // way out.
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const char16_t character = decoded[i].unicode();
        // The escapes of control bytes; those of undefined bytes the code page knows itself.
        if (character >= kByteEscapeBase && character < kByteEscapeBase + 0x20 &&
            !CarriedAsText(static_cast<char16_t>(character - kByteEscapeBase))) {
            decoded[i] = QChar(static_cast<char16_t>(character - kByteEscapeBase));
        }
    }
    std::optional<std::string> bytes = codePage.TryEncode(decoded);
    if (!bytes && missing != nullptr) *missing = codePage.UnencodableCharacters(decoded);
    return bytes;
}

long long FirstLineNotUtf8(QByteArrayView bytes, long long firstLine) {
    if (bytes.isValidUtf8()) return 0;
    // No UTF-8 sequence holds a line feed, so each line is valid or not on its own.
    long long line = firstLine;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        if (!bytes.sliced(start, end - start).isValidUtf8()) return line;
        start = end + 1;
        ++line;
    }
    return line;
}

}  // namespace vorla
