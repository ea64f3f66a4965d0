// The tables from Qt's converters (ICU behind them).
#include "platform/CodePageTable.h"

#include <QStringDecoder>

#include <stdexcept>
#include <string>

namespace vorla::platform {

// Throws for an unknown code page, since an invalid decoder would leave each byte with its
// private-use character. A byte counts as defined only if it decodes to exactly one unit that is
// neither U+FFFD nor a surrogate; an undefined 0x81 becomes 0xF700 + 0x81 = 0xF781.
std::array<char16_t, 256> ByteTable(int number) {
    std::array<char16_t, 256> toUnicode{};
    const QByteArray name = "windows-" + QByteArray::number(number);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid()) throw std::runtime_error("The code page " + name.toStdString() + " is not available");
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        char16_t unit = static_cast<char16_t>(kUndefinedByteBase + value);
        if (decoded.size() == 1 && decoded[0] != QChar::ReplacementCharacter && !decoded[0].isSurrogate()) {
            unit = decoded[0].unicode();
        }
        toUnicode[static_cast<std::size_t>(value)] = unit;
    }
    return toUnicode;
}

}  // namespace vorla::platform
