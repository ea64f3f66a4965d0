/*
 * Turns bytes of a named character set into QString. The constructor settles once whether Qt's
 * converter or a numbered code page does the work, and Decode follows that choice in every later
 * call.
 */
#include "platform/TextDecoder.h"

#include <QRegularExpression>

#include <stdexcept>

namespace vorla::platform {

QString TextOfUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

std::optional<int> CodePageOfCharset(const QString& name) {
    static const QRegularExpression windows(QStringLiteral("^(?:windows-|cp|x-cp)(125[0-8]|874)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression iso(QStringLiteral("^iso[-_]?8859-([1-9]|1[013-6])$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = name.trimmed();
    if (const QRegularExpressionMatch match = windows.match(trimmed); match.hasMatch()) {
        return match.captured(1).toInt();
    }
    if (const QRegularExpressionMatch match = iso.match(trimmed); match.hasMatch()) {
        // ISO 8859 part n has the number 28590 + n: "ISO-8859-2" gives 28592 and "iso8859-15"
        // gives 28605. The pattern lets no part 12 through.
        return 28590 + match.captured(1).toInt();
    }
    const QString lower = trimmed.toLower();
    if (lower == u"koi8-r") return 20866;
    if (lower == u"koi8-u") return 21866;
    if (lower == u"ibm866" || lower == u"cp866") return 866;
    return std::nullopt;
}

TextDecoder::TextDecoder(const QString& charset) : qt_(charset.toLatin1().constData()) {
    if (qt_.isValid()) return;
    if (const std::optional<int> number = CodePageOfCharset(charset)) {
        try {
            codePage_.emplace(*number);
        } catch (const std::runtime_error&) {
            // The system lacks it: the decoder stays invalid and the caller names the set.
        }
    }
}

// Qt's decoder keeps its state between calls, so a character split across two blocks comes out
// with the second; use one object per stream. Without any decoder the result is a null string, so
// ask IsValid() first.
QString TextDecoder::Decode(QByteArrayView bytes) {
    if (qt_.isValid()) return qt_.decode(bytes);
    return codePage_ ? codePage_->Decode(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())))
                     : QString();
}

}  // namespace vorla::platform
