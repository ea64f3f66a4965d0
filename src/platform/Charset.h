#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

#include "platform/CodePage.h"

namespace vorla::platform {

// UTF-8 text as it stands. QString::fromUtf8 drops a leading U+FEFF as a byte order mark;
// inside a file or a stored text it is the text's first character and must stay.
QString TextOfUtf8(QByteArrayView bytes);

// The number of the first line of `bytes` (counted from `firstLine`) that is no valid
// UTF-8; 0 when all of it is.
long long FirstLineNotUtf8(QByteArrayView bytes, long long firstLine = 1);

// The Windows code page of a single-byte character set's name ("windows-1250", "cp1250",
// "ISO-8859-2", "KOI8-R"), or nothing for another name.
std::optional<int> CodePageOfCharset(const QString& name);

// A character set a file names (a PO header, an XML declaration, a spelling dictionary's
// SET line): Qt's own converters where Qt knows the name (with ICU behind it, every usual
// one), else the system's code page of that name, since Qt on Windows has no ICU and knows
// only the Unicode forms and Latin-1.
class Charset {
public:
    explicit Charset(const QString& name);
    bool IsValid() const { return decoder_.isValid() || codePage_.has_value(); }
    // Whether Qt itself decodes this character set (its XML reader then can too).
    bool KnownToQt() const { return decoder_.isValid(); }
    QString Decode(QByteArrayView bytes);
    // The bytes of `text`, or nothing when the set cannot hold all of its characters.
    std::optional<QByteArray> TryEncode(const QString& text);

private:
    QStringDecoder decoder_;
    QStringEncoder encoder_;
    std::optional<CodePage> codePage_;
};

}  // namespace vorla::platform
