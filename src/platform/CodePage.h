#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorla::platform {

// A Windows single-byte code page, for showing cell bytes as text and turning edited text
// back into bytes. The tables come from Qt's converters (ICU); a byte the code page leaves
// undefined is shown as a private-use character, so that every byte value 0 to 255 comes
// back unchanged from bytes -> text -> bytes.
class CodePage {
public:
    explicit CodePage(int number);

    // The ANSI code page of the system's language (GetSystemDefaultLangID).
    static const CodePage& System();

    int Number() const { return number_; }
    // "windows-1252" and so on.
    QString Name() const;
    QString Decode(std::string_view bytes) const;
    // Characters the code page cannot hold become '?'.
    std::string Encode(const QString& text) const;
    // The bytes of `text`, or nothing when the code page cannot hold all of its characters.
    std::optional<std::string> TryEncode(const QString& text) const;
    // The characters of `text` that the code page cannot hold, each once, in the order of
    // their first appearance (a character outside the basic plane as one string).
    QStringList UnencodableCharacters(const QString& text) const;

    QChar ToUnicode(unsigned char byte) const { return QChar(toUnicode_[byte]); }
    // The character of every byte.
    const std::array<char16_t, 256>& Characters() const { return toUnicode_; }
    // The single-byte upper-case mapping: the byte of the character's simple upper case
    // where the code page holds it (e4 -> c4 in 1252), else the byte itself (df stays).
    char UpperCase(char byte) const { return static_cast<char>(upperCase_[static_cast<unsigned char>(byte)]); }
    std::string UpperCase(std::string_view bytes) const;
    const std::array<unsigned char, 256>& UpperCaseTable() const { return upperCase_; }
    // Which bytes are parts of words: the code page's letters, digits and combining marks,
    // and '_'.
    const std::array<bool, 256>& WordByteTable() const { return wordBytes_; }
    // The byte of a character, or -1 when the code page has none.
    int FromUnicode(QChar character) const { return fromUnicode_.value(character.unicode(), -1); }

private:
    int number_;
    std::array<char16_t, 256> toUnicode_{};
    std::array<unsigned char, 256> upperCase_{};
    std::array<bool, 256> wordBytes_{};
    QHash<char16_t, int> fromUnicode_;
};

}  // namespace vorla::platform
