/*
 * Finds, counts and converts the line breaks in entry texts, with no state kept between calls.
 * ShowLineBreaks turns stored bytes into the form with one visible mark a break, and
 * StoreLineBreaks turns that form back with a given break. ChooseLineBreak picks such a break, and
 * MostCommonLineBreak can supply the file-wide fallback it ends with.
 */
#include "document/LineBreaks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/EntryTable.h"
#include "data/TableLayout.h"

namespace vorla {

std::string_view LineBreakOf(std::string_view bytes) {
    const std::size_t at = bytes.find_first_of("\r\n");
    if (at == std::string_view::npos) return {};
    if (bytes[at] == '\n') return kLf;
    // The bounds test comes first, so a CR as the last byte counts as a lone CR. In "a\r\r\n" the
    // first CR is followed by another CR, which gives kCr.
    return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? kCrLf : kCr;
}

bool HasLineBreak(std::string_view bytes) {
    return bytes.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view MostCommonLineBreak(const EntryTable& table) {
    long long lf = 0;
    long long crLf = 0;
    constexpr int kChunkRows = EntryTable::kBlockRows;
    std::vector<std::string_view> texts(kChunkRows);
    // Row 0 is left out, and the last chunk may be shorter: 10 rows give one chunk of rows 1 to 9.
    for (int first = 1; first < table.RowCount(); first += kChunkRows) {
        const int count = std::min(kChunkRows, table.RowCount() - first);
        table.CellViews(kTextColumn, first, count, texts.data());
        for (int at = 0; at < count; ++at) {
            const std::string_view text = texts[static_cast<std::size_t>(at)];
            // memchr skips the texts without a break at the speed of the library.
            const char* from = text.data();
            const char* end = text.data() + text.size();
            while (from < end) {
                const auto* found = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
                if (found == nullptr) break;
                // A text that starts with LF has no byte before it to look at. Lone CRs are not
                // counted.
                if (found > text.data() && found[-1] == '\r') {
                    ++crLf;
                } else {
                    ++lf;
                }
                from = found + 1;
            }
        }
    }
    return crLf > lf ? kCrLf : kLf;
}

std::string_view ChooseLineBreak(std::string_view entry, std::string_view reference, std::string_view fileBreak) {
    if (const std::string_view own = LineBreakOf(entry); !own.empty()) return own;
    if (const std::string_view theirs = LineBreakOf(reference); !theirs.empty()) return theirs;
    return fileBreak;
}

std::string ShowLineBreaks(std::string_view text) {
    if (!HasLineBreak(text)) return std::string(text);
    std::string shown;
    shown.reserve(text.size() + 8);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char byte = text[at];
        if (byte == '\r' || byte == '\n') {
            shown += kShownLineBreak;
            // The LF of a pair is skipped, so CR LF shows as one mark, while LF CR shows as two.
            if (byte == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        } else {
            shown += byte;
        }
    }
    return shown;
}

std::string StoreLineBreaks(std::string_view text, std::string_view lineBreak) {
    // Raw breaks become marks first, so the loop below has one form to look for.
    const std::string shown = ShowLineBreaks(text);
    std::string stored;
    stored.reserve(shown.size());
    for (std::size_t at = 0; at < shown.size();) {
        if (shown.compare(at, kShownLineBreak.size(), kShownLineBreak) == 0) {
            stored += lineBreak;
            at += kShownLineBreak.size();
        } else {
            stored += shown[at++];
        }
    }
    return stored;
}

}  // namespace vorla
