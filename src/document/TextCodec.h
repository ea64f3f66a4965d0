#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

// The document's code page as the editing session sees it: cell bytes to the text the editor
// line shows (UTF-8) and back. The windows give it the platform's code page; tests a table.
class TextCodec {
public:
    virtual ~TextCodec() = default;
    // Every byte value comes back unchanged from Decode then Encode.
    virtual std::string Decode(std::string_view bytes) const = 0;
    // Nothing when the code page cannot hold some of the characters.
    virtual std::optional<std::string> Encode(std::string_view text) const = 0;
    // The characters of `text` the code page cannot hold, each once, in order.
    virtual std::vector<std::string> Unencodable(std::string_view text) const = 0;
};

}  // namespace vorla
