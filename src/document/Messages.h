#pragma once

// English texts that both the editor and vorla-strings show.
namespace vorla::messages {
// Follows the file-name part of a file that could not be loaded.
inline constexpr char kLoadErrorSuffix[] = " is not a valid Vorla text file!";
inline constexpr char kSaveError[] = "Error while saving!";
}  // namespace vorla::messages
