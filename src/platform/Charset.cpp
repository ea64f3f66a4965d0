#include "platform/Charset.h"

#include <QRegularExpression>

#include <stdexcept>

namespace vorla::platform {

// ConvertInitialBom keeps the mark: the bytes EF BB BF 41 give two characters, U+FEFF and "A".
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
        // ISO-8859-2 gives 28592 and ISO-8859-15 gives 28605.
        return 28590 + match.captured(1).toInt();
    }
    const QString lower = trimmed.toLower();
    if (lower == u"koi8-r") return 20866;
    if (lower == u"koi8-u") return 21866;
    if (lower == u"ibm866" || lower == u"cp866") return 866;
    // Thai as Hunspell names it; Windows' 874 is TIS-620 with a few more characters.
    if (lower == u"tis620-2533" || lower == u"tis-620") return 874;
    return std::nullopt;
}

// Each call converts one whole text: a sequence cut short at the end of one must not be
// carried into the next, and a U+FEFF at the start of a text is a character of it.
Charset::Charset(const QString& name)
    : decoder_(name.toLatin1().constData(),
               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom),
      encoder_(name.toLatin1().constData(), QStringConverter::Flag::Stateless) {
    if (decoder_.isValid() && encoder_.isValid()) return;
    decoder_ = QStringDecoder();
    encoder_ = QStringEncoder();
    if (const std::optional<int> number = CodePageOfCharset(name)) {
        try {
            codePage_.emplace(*number);
        } catch (const std::runtime_error&) {
            // The system lacks it: the set stays invalid and the caller names it.
        }
    }
}

QString Charset::Decode(QByteArrayView bytes) {
    if (decoder_.isValid()) return decoder_.decode(bytes);
    return codePage_ ? codePage_->Decode(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())))
                     : QString();
}

std::optional<QByteArray> Charset::TryEncode(const QString& text) {
    if (encoder_.isValid()) {
        QByteArray bytes = encoder_.encode(text);
        if (encoder_.hasError()) {
            // Clears the error, so the next text is not refused because of this one.
            encoder_.resetState();
            return std::nullopt;
        }
        return bytes;
    }
    if (!codePage_) return std::nullopt;
    const std::optional<std::string> bytes = codePage_->TryEncode(text);
    if (!bytes) return std::nullopt;
    return QByteArray::fromStdString(*bytes);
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

}  // namespace vorla::platform
