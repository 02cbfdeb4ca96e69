/*
 * Turns the command line into an AppOptions and holds the help text. ParseOptions walks argv once
 * from left to right; a branch either stores into out or fills error and returns false, and the
 * first problem ends the walk. Flags before the failing one have already been stored by then, so
 * out is to be used only after a true result. A repeated flag overwrites its earlier value.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <cstring>

namespace pomelix_app {
namespace {

// Accepts text only if all of it is one number that fits T: "12x" fails because ptr stops before
// end, and empty text fails in from_chars. Spaces and a leading plus are refused too, and a minus
// is refused for an unsigned T. With "12x", out has already become 12 when false comes back.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Nothing ties this text to the branches of ParseOptions, so a flag or accepted value changed
// there has to be changed here by hand.
std::string UsageText() {
  return "usage: pomelix [flags]\n"
         "  (no flags)            play in a window\n"
         "  --headless            no window, fixed 1/60 s frames\n"
         "  --screen WxH          window or headless screen size in pixels (default: a window as large as\n"
         "                        the display allows, 720x1280 headless); the picture keeps 9:16 inside it\n"
         "  --frames N            stop after N frames\n"
         "  --seed N              random seed\n"
         "  --data-dir DIR        key-value store, logs and analytics (default: the user's data folder)\n"
         "  --assets DIR          content folder (default: share/pomelix beside the binary's folder, the\n"
         "                        source tree's assets, then the install location)\n"
         "  --clock-ms T          start the wall clock at T ms since 1970 (local time)\n"
         "  --ads ready|none|skip behaviour of the stand-in advertisements\n"
         "  --union-url URL       union configuration address\n"
         "  --autoplay            a bot plays, claims and goes on, level after level\n"
         "  --bot perfect|player  which bot (turns --autoplay on): the perfect one (default) or one that\n"
         "                        plays like a person (late, noisy, sees only the screen)\n"
         "  --script FILE         scenario: JSON lines of timed commands\n"
         "  --scene NAME          first scene to load\n"
         "  --fullscreen          start in fullscreen\n"
         "  --offscreen           render without showing a window\n"
         "  --levels N            stop after N levels have ended, won or lost\n"
         "  --metrics FILE        write measurements of the run to FILE (JSON lines)\n"
         "  --state-changes       print a STATE line whenever the scene, game step, dialogs, ad or window change\n"
         "  --dump-components FILE  write every registered component, its fields, kinds and defaults, and the\n"
         "                        tags the game reads to FILE (- for stdout), then stop\n"
         "  --language English|Chinese  the game's language, stored as the Settings switch stores it\n";
}

// Flags are compared whole and values are separate arguments, so "--seed=5" counts as an unknown
// flag.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Takes the next argument and advances i past it, so the loop resumes at the following flag. A
    // leading dash is not examined, which lets "-" through for --dump-components.
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = flag + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    // An empty folder, file or name would quietly fall back to the default (the real save folder).
    auto nonEmpty = [&](std::string& v, const char* what) {
      // The option itself is passed as v, so it has been overwritten by the time an empty value is
      // refused.
      if (!value(v)) return false;
      if (v.empty()) {
        error = flag + " expects " + what + ", got an empty value";
        return false;
      }
      return true;
    };
    std::string v;
    if (flag == "--headless") {
      out.headless = true;
    } else if (flag == "--autoplay") {
      out.autoplay = true;
    } else if (flag == "--bot") {
      if (!value(v)) return false;
      if (v == "perfect") {
        out.bot = BotKind::Perfect;
      } else if (v == "player") {
        out.bot = BotKind::Player;
      } else {
        error = "--bot expects perfect or player, got " + v;
        return false;
      }
      out.autoplay = true;
    } else if (flag == "--fullscreen") {
      out.fullscreen = true;
    } else if (flag == "--offscreen") {
      out.offscreen = true;
    } else if (flag == "--screen") {
      if (!value(v)) return false;
      const size_t x = v.find('x');
      // The npos test guards the split: npos + 1 wraps to 0, so "720" would otherwise pass as
      // 720x720. "720x1280" splits at index 3; a missing side or a second x fails in ParseNumber.
      // Both bounds are allowed values.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), out.width) ||
          !ParseNumber(v.substr(x + 1), out.height) || out.width < 64 || out.height < 64 || out.width > 8192 ||
          out.height > 8192) {
        error = "--screen expects WxH between 64 and 8192, got " + v;
        return false;
      }
      // Set apart from the sizes because an explicit 720x1280 equals the defaults.
      out.screenGiven = true;
    } else if (flag == "--frames") {
      if (!value(v)) return false;
      // Zero is accepted; the -1 that means no limit can only come from leaving the flag out.
      if (!ParseNumber(v, out.frames) || out.frames < 0) {
        error = "--frames expects a whole number, got " + v;
        return false;
      }
    } else if (flag == "--seed") {
      if (!value(v)) return false;
      // Parsed into a plain integer because the field is an optional, which stays empty on
      // failure; a seed of 0 still counts as given.
      uint64_t s = 0;
      if (!ParseNumber(v, s)) {
        error = "--seed expects a whole number, got " + v;
        return false;
      }
      out.seed = s;
    } else if (flag == "--data-dir") {
      if (!nonEmpty(out.dataDir, "a folder")) return false;
    } else if (flag == "--assets") {
      if (!nonEmpty(out.assetsDir, "a folder")) return false;
    } else if (flag == "--clock-ms") {
      if (!value(v)) return false;
      // Signed, so times before 1970 are accepted.
      int64_t t = 0;
      if (!ParseNumber(v, t)) {
        error = "--clock-ms expects milliseconds, got " + v;
        return false;
      }
      out.clockMs = t;
    } else if (flag == "--ads") {
      if (!value(v)) return false;
      if (v == "ready") {
        out.ads = AdsMode::Ready;
      } else if (v == "none") {
        out.ads = AdsMode::None;
      } else if (v == "skip") {
        out.ads = AdsMode::Skip;
      } else {
        error = "--ads expects ready, none or skip, got " + v;
        return false;
      }
    } else if (flag == "--union-url") {
      if (!nonEmpty(out.unionUrl, "an address")) return false;
    } else if (flag == "--script") {
      if (!nonEmpty(out.scriptFile, "a file")) return false;
    } else if (flag == "--levels") {
      if (!value(v)) return false;
      // Unlike --frames, zero is refused here.
      if (!ParseNumber(v, out.levels) || out.levels < 1) {
        error = "--levels expects a whole number above 0, got " + v;
        return false;
      }
    } else if (flag == "--metrics") {
      if (!nonEmpty(out.metricsFile, "a file name")) return false;
    } else if (flag == "--state-changes") {
      out.stateChanges = true;
    } else if (flag == "--language") {
      // The comparison below, which is case-sensitive, also refuses an empty value, so nonEmpty is
      // not needed.
      if (!value(out.language)) return false;
      if (out.language != "English" && out.language != "Chinese") {
        error = "--language expects English or Chinese, got " + out.language;
        return false;
      }
    } else if (flag == "--scene") {
      if (!nonEmpty(out.startScene, "a scene name")) return false;
    } else if (flag == "--dump-components") {
      if (!nonEmpty(out.dumpComponents, "a file name or -")) return false;
    } else if (flag == "--help" || flag == "-h") {
      // False with an empty error marks a request for help; every other failure leaves a message.
      // Later arguments are not read.
      error = "";
      return false;
    } else {
      error = "unknown flag " + flag;
      return false;
    }
  }
  return true;
}

}  // namespace pomelix_app
