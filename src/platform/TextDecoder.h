#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

#include "platform/CodePage.h"

namespace vorla::platform {

// UTF-8 text as it stands. QString::fromUtf8 drops a leading U+FEFF as a byte order mark;
// inside a file or a stored text it is the text's first character and must stay.
QString TextOfUtf8(QByteArrayView bytes);

// The Windows code page of a single-byte character set's name ("windows-1250", "cp1250",
// "ISO-8859-2", "KOI8-R"), or nothing for another name.
std::optional<int> CodePageOfCharset(const QString& name);

// A decoder for the character set a file names (a PO header, an XML declaration): Qt's own
// where Qt knows the name (with ICU behind it, every usual one), else the system's code page
// of that name, since Qt on Windows has no ICU and knows only the Unicode forms and Latin-1.
class TextDecoder {
public:
    explicit TextDecoder(const QString& charset);
    bool IsValid() const { return qt_.isValid() || codePage_.has_value(); }
    // Whether Qt itself decodes this character set (its XML reader then can too).
    bool KnownToQt() const { return qt_.isValid(); }
    QString Decode(QByteArrayView bytes);

private:
    QStringDecoder qt_;
    std::optional<CodePage> codePage_;
};

}  // namespace vorla::platform
