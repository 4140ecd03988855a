// The per-program compatibility settings that Windows keeps for the current
// user, one value per program under
// HKCU\Software\Microsoft\Windows NT\CurrentVersion\AppCompatFlags\Layers:
// a space-separated list of tokens after an optional prefix ("~", "^" or
// "~^"). The token HIGHDPIAWARE is what the Compatibility tab writes for
// "Override high DPI scaling behaviour, performed by: Application": Windows
// then no longer stretches the program's window by the screen's scale.
#pragma once
#include <optional>
#include <string>

#include "system/system.h"

namespace compat {

// What becomes of a value when the override is set or taken away.
struct LayersChange {
    enum class Kind {
        None,   // the value stays as it is
        Write,  // the value becomes Text
        Delete, // the value goes: no token is left
    };
    Kind Is = Kind::None;
    std::string Text;
    // Setting it: the scaling tokens it replaced (DPIUNAWARE, GDIDPISCALING),
    // blank-separated, as they stood; empty when none.
    std::string Replaced;
};

// The override is on: a HIGHDPIAWARE token (in any case) and no other
// scaling token (DPIUNAWARE, GDIDPISCALING).
bool HasOverride(const sys::CompatValue& value);

// Setting the override: every scaling token becomes one HIGHDPIAWARE where
// the first stood (at the end where none did); every other token and the
// prefix stay, in their order; a new value is "~ HIGHDPIAWARE". The change
// names the tokens it replaced, for the caller to keep. Taking it away puts
// the kept tokens (what an earlier setting replaced) where the first
// HIGHDPIAWARE stood and removes every HIGHDPIAWARE: only DPIUNAWARE and
// GDIDPISCALING come back from the kept text, which is outside input; with
// none, a value left without a token is deleted. A value that is not a
// string, or cannot be read, is left alone. A changed value is written with
// one blank between its parts.
LayersChange ChangeOverride(const sys::CompatValue& value, bool on, const std::string& kept = {});

} // namespace compat
