/*
 * Checks encoded text against the limits of the file kind and words a refusal for the user. Bytes
 * arrive already encoded, so only the length is tested here; characters that cannot be encoded are
 * reported by the caller that encodes.
 */
#include "document/EditingRules.h"

namespace vorla {

namespace {
std::string Describe(const TextRefusal& refusal) {
    if (refusal.reason == TextRefusal::Reason::CarNameTooLong) {
        return "Car name " + std::to_string(refusal.row) + " is " + std::to_string(refusal.length) +
               " bytes long; a car name holds at most " + std::to_string(kCarNameBytes) + ".";
    }
    std::string text = "Entry " + std::to_string(refusal.row) + " holds characters the code page cannot store:";
    for (const std::string& character : refusal.characters) text += " \"" + character + "\"";
    return text;
}
}  // namespace

// The base class is initialised before refusal_, so the message is built before the argument is
// moved from.
TextRefused::TextRefused(TextRefusal refusal) : std::runtime_error(Describe(refusal)), refusal_(std::move(refusal)) {}

std::optional<TextRefusal> CheckStoredText(FileKind kind, int row, std::string_view bytes) {
    // Exactly 32 bytes pass, 33 are refused; bytes count, not characters.
    if ((kind == FileKind::CarIndex || kind == FileKind::CarCyclopedia) && bytes.size() > kCarNameBytes) {
        TextRefusal refusal;
        refusal.reason = TextRefusal::Reason::CarNameTooLong;
        refusal.row = row;
        refusal.length = bytes.size();
        return refusal;
    }
    return std::nullopt;
}

std::string StoredTextOf(std::string_view bytes) {
    return bytes.empty() ? std::string(" ") : std::string(bytes);
}

}  // namespace vorla
