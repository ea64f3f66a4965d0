#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

namespace vorla {

namespace platform {
class CodePage;
}

// Texts go out as Unicode and come back as the file's bytes. A byte that PO, XLIFF and CSV
// cannot carry as text — 0x00 and the control bytes other than tab, line feed and carriage
// return (XML 1.0 forbids them outright) — goes out as the private-use character U+F7xx,
// where xx is the byte in hexadecimal (0x01 as U+F701); a byte the code page leaves
// undefined already goes out that way. Import turns every such character back into its
// byte, so an unchanged text comes back byte for byte.
QString ToExchangeText(std::string_view bytes, const platform::CodePage& codePage);

// The bytes of `text`, or nothing when the code page cannot hold some of its characters;
// those go to `missing` (each once, in order).
std::optional<std::string> FromExchangeText(const QString& text, const platform::CodePage& codePage,
                                            QStringList* missing = nullptr);

// A text as a translation state records it (UTF-8 of the characters the code page reads
// its bytes as) going out, with the same escapes as ToExchangeText; and a text of an
// exchange file as such a record, the escapes taken back.
QString ExchangeTextOfRecorded(std::string_view recordedUtf8);
std::string RecordedTextOf(const QString& text);

}  // namespace vorla
