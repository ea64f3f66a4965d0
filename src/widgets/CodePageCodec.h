/*
 * Adapts a platform code page, which works with QString, to the codec interface, which passes text
 * as UTF-8 in standard strings.
 */
#pragma once

#include <QString>

#include "document/TextCodec.h"
#include "platform/CodePage.h"

namespace vorla {

// A code page of the platform as the editing session's codec: the editor line's text is
// UTF-8 there.
class CodePageCodec final : public TextCodec {
public:
    explicit CodePageCodec(const platform::CodePage& codePage) : codePage_(&codePage) {}
    void SetCodePage(const platform::CodePage& codePage) { codePage_ = &codePage; }
    const platform::CodePage& CodePage() const { return *codePage_; }

    std::string Decode(std::string_view bytes) const override { return codePage_->Decode(bytes).toStdString(); }
    std::optional<std::string> Encode(std::string_view text) const override {
        // The size is passed along because a string_view need not end in a null character.
        return codePage_->TryEncode(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    std::vector<std::string> Unencodable(std::string_view text) const override {
        std::vector<std::string> characters;
        const QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        for (const QString& character : codePage_->UnencodableCharacters(unicode)) {
            characters.push_back(character.toStdString());
        }
        return characters;
    }

private:
    // Not owned: the code page must outlive its use here. A pointer, so that SetCodePage() can
    // swap it, and never null, as it is set only from references.
    const platform::CodePage* codePage_;
};

}  // namespace vorla
