/*
 * Delivers produced content to one of three kinds of output. Standard output and streams go
 * through ProduceAndCopy, which has the content written to a scratch file and then copies it out
 * in pieces; other paths get a temporary file beside them that is renamed over the path last.
 * Failures on these helper files are retold under the output's name, and the helper files are
 * deleted on failure too.
 */
#include "platform/OutputFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/BinaryFile.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"

namespace vorla::platform {

namespace {

constexpr std::size_t kCopyBytes = std::size_t{1} << 16;

// Produces the content in a scratch file of our own and hands it to `write` a piece at a
// time; the scratch file is deleted either way.
template <typename Write>
void ProduceAndCopy(const std::string& path, const std::function<void(const std::string&)>& produce, Write write) {
    std::string scratch;
    try {
        scratch = CreateTemporaryFile("vorla-output-");
    } catch (const IoError& error) {
        throw IoError(error.Action() + " the temporary copy for", path, error.Reason(), error.ErrorNumber());
    }
    try {
        produce(scratch);
        // `from` lives inside the try block, so it is destroyed before DeleteFileA runs on each
        // way out.
        BinaryFile from = BinaryFile::OpenReadOnly(scratch);
        const std::int64_t size = from.Size();
        std::vector<char> buffer(kCopyBytes);
        for (std::int64_t offset = 0; offset < size;) {
            // The last piece may be shorter: 150000 bytes go out as 65536, 65536 and 18928.
            const auto count = static_cast<std::size_t>(std::min(size - offset, static_cast<std::int64_t>(kCopyBytes)));
            from.ReadAt(offset, buffer.data(), count);
            write(buffer.data(), count);
            offset += static_cast<std::int64_t>(count);
        }
    } catch (const IoError& error) {
        DeleteFileA(scratch);
        // An error about another file, such as one `write` throws for the output, already names
        // the right path and passes unchanged.
        if (error.Path() != scratch) throw;
        throw IoError(error.Action() + " the temporary copy for", path, error.Reason(), error.ErrorNumber());
    } catch (...) {
        DeleteFileA(scratch);
        throw;
    }
    DeleteFileA(scratch);
}

}  // namespace

void WriteOutputFile(const std::string& path, const std::function<void(const std::string& file)>& produce,
                     std::ostream* standardOutput) {
    if (standardOutput != nullptr && path == kStandardOutputName) {
        std::ostream& out = *standardOutput;
        const auto check = [&] {
            if (!out) throw IoError("Cannot write", "the standard output", "The stream failed");
        };
        ProduceAndCopy("the standard output", produce, [&](const char* data, std::size_t count) {
            out.write(data, static_cast<std::streamsize>(count));
            check();
        });
        // Buffered data may fail only when flushed, so the stream is checked once more afterwards.
        out.flush();
        check();
        return;
    }
    if (std::optional<StreamFile> stream = StreamFile::OpenIfStream(path)) {
        ProduceAndCopy(path, produce, [&](const char* data, std::size_t count) { stream->Write(data, count); });
        stream->Close();
        return;
    }
    // Failures on the temporary file are told of the file the user named.
    std::string temporary;
    // This has its own try because no temporary file exists to delete if creating it fails.
    try {
        temporary = CreateTemporaryFileBeside(path);
    } catch (const IoError& error) {
        throw IoError(error.Action(), path, error.Reason(), error.ErrorNumber());
    }
    try {
        produce(temporary);
        FileFailure failure;
        // The rename comes only after `produce` has returned, so a failure before it leaves the
        // old file untouched.
        if (!MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING, &failure)) {
            throw IoError("Cannot replace", path, failure.systemReason);
        }
    } catch (const IoError& error) {
        DeleteFileA(temporary);
        throw OfNamedFile(error, temporary, path);
    } catch (...) {
        DeleteFileA(temporary);
        throw;
    }
}

}  // namespace vorla::platform
