#include "platform/CodePage.h"

#include "platform/CodePageTable.h"
#include "platform/SystemLanguage.h"

namespace vorla::platform {

CodePage::CodePage(int number) : number_(number), toUnicode_(ByteTable(number)) {
    for (int value = 0; value < 256; ++value) fromUnicode_.insert(toUnicode_[static_cast<std::size_t>(value)], value);
    for (int value = 0; value < 256; ++value) {
        const int upper = FromUnicode(QChar(toUnicode_[static_cast<std::size_t>(value)]).toUpper());
        upperCase_[static_cast<std::size_t>(value)] = static_cast<unsigned char>(upper >= 0 ? upper : value);
        const QChar character(toUnicode_[static_cast<std::size_t>(value)]);
        wordBytes_[static_cast<std::size_t>(value)] =
            character.isLetterOrNumber() || character.isMark() || character == QLatin1Char('_');
    }
}

std::string CodePage::UpperCase(std::string_view bytes) const {
    std::string upper(bytes);
    for (char& byte : upper) byte = UpperCase(byte);
    return upper;
}

// Built at the first call and shared from then on.
const CodePage& CodePage::System() {
    static const CodePage system(SystemAnsiCodePage());
    return system;
}

QString CodePage::Decode(std::string_view bytes) const {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // The cast matters where char is signed: byte E4 would otherwise be index -28.
    for (const char byte : bytes) *out++ = QChar(toUnicode_[static_cast<unsigned char>(byte)]);
    return text;
}

QString CodePage::Name() const {
    return QStringLiteral("windows-%1").arg(number_);
}

std::optional<std::string> CodePage::TryEncode(const QString& text) const {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar character : text) {
        const int byte = FromUnicode(character);
        if (byte < 0) return std::nullopt;
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

QStringList CodePage::UnencodableCharacters(const QString& text) const {
    QStringList missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString character(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) character += text[++i];
        // A surrogate pair has no byte by definition, so its length settles it; a lone surrogate
        // is not in the tables and fails the lookup.
        if ((character.size() > 1 || FromUnicode(character[0]) < 0) && !missing.contains(character)) {
            missing << character;
        }
    }
    return missing;
}

std::string CodePage::Encode(const QString& text) const {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        // A character outside the basic plane is one character, hence one '?'.
        if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        // For a pair this looks up the high surrogate, which the tables never hold, so it yields
        // '?'.
        const int byte = FromUnicode(character);
        bytes += byte >= 0 ? static_cast<char>(byte) : '?';
    }
    return bytes;
}

}  // namespace vorla::platform
