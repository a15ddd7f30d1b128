#include "engine/core/Assert.h"

#include "engine/core/Log.h"

namespace engine {

void FailAssertion(std::string_view howToFix, SourceLocation where) {
    // The build's folders say nothing to the reader and differ between machines: the file name is enough.
    std::string_view file = where.file_name();
    if (const auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::string message = std::string(file) + ":" + std::to_string(where.line()) + ": " + std::string(howToFix);
    Log::Error(message);
    throw AssertionError(std::move(message), std::string(file), where.line());
}

}  // namespace engine
