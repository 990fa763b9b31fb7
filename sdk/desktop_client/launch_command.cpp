#include "launch_command.h"

namespace {

// At most 9 digits, so stoul can never overflow (999999999 at most) and the result fits an
// unsigned. Signs, blanks and an empty text are refused.
bool IsWholeNumber(const std::wstring& text) {
  if (text.empty() || text.size() > 9) return false;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

}  // namespace

std::optional<DesktopClientOptions> ParseDesktopClientOptions(const std::vector<std::wstring>& args,
                                                              std::wstring& error) {
  DesktopClientOptions options;
  bool folderGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    // Any argument not starting with "--" is the folder, even "-x". A second such argument is an
    // error.
    if (arg.rfind(L"--", 0) != 0) {
      if (folderGiven) {
        error = L"more than one game folder: " + arg;
        return std::nullopt;
      }
      options.gameFolder = arg;
      folderGiven = true;
      continue;
    }
    std::wstring* value = nullptr;
    if (arg == L"--token") value = &options.token;
    else if (arg == L"--tcext") value = &options.tcext;
    else if (arg == L"--source") value = &options.source;
    // --timeout is read into a local first, so it can be checked as a whole number before it is
    // converted.
    std::wstring timeout;
    if (arg == L"--timeout") value = &timeout;
    if (value == nullptr) {
      error = L"unknown option " + arg;
      return std::nullopt;
    }
    // An option given as the last argument has no value. Otherwise the next argument is taken as
    // its value whatever it holds, even text starting with "--".
    if (i + 1 == args.size()) {
      error = arg + L" needs a value";
      return std::nullopt;
    }
    *value = args[++i];
    if (arg == L"--timeout") {
      if (!IsWholeNumber(timeout)) {
        error = L"--timeout takes whole seconds, not " + timeout;
        return std::nullopt;
      }
      options.timeoutSeconds = static_cast<unsigned>(std::stoul(timeout));
    }
  }
  return options;
}

std::wstring QuoteArgument(const std::wstring& arg) {
  // A non-empty argument with no blank, tab or quotation mark is returned as it is. An empty one
  // still gets quotes, so it is not lost in the splitting.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quotation mark: there each is doubled
    // and the mark escaped.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');  // before the closing mark
  return out + L"\"";
}

std::wstring TokenLoginCommandLine(const std::wstring& launcherPath, const DesktopClientOptions& options,
                                   const std::wstring& windowId) {
  // --tokenLogin=1 needs no quoting. The token, tcext and source are quoted together with their
  // option names, so a blank in a value stays inside one argument. windowId is added as given,
  // twice.
  std::wstring line = QuoteArgument(launcherPath) + L" --tokenLogin=1 " + QuoteArgument(L"--token=" + options.token);
  if (!options.tcext.empty()) line += L" " + QuoteArgument(L"--tcext=" + options.tcext);
  line += L" " + QuoteArgument(L"--source=" + options.source);
  line += L" --winid=" + windowId + L" --gameMgrId=" + windowId;
  return line;
}
