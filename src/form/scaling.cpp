// Windows' own per-program choice not to stretch the game's window on a
// scaled screen: one menu item that sets or takes away the override for every
// client of the game folder, in the current user's compatibility settings;
// the player's own scaling choice that it replaces is kept in the tool's own
// settings and put back when the override is taken away.
#include "Unit1.h"
#include "config/compat_layers.h"
#include "files/fileio.h"

using namespace vcl;
using base::Path;
using sys::CompatStore;
using sys::CompatValue;
using sys::GetSystem;

namespace {

// What setting one client came to: whether its value changed, and why it
// was not changed (empty where it was or needed no change).
struct ClientChange {
    bool Changed = false;
    std::string Refused;
};

// Sets or takes away the override of one client, keeping the scaling tokens
// it replaces and putting them back.
ClientChange ChangeClient(const Path& client, bool on) {
    sys::System& system = GetSystem();
    const CompatValue read = system.ReadCompatValue(CompatStore::Layers, client);
    // A value that cannot be read is never written over, and one of
    // another type is not ours to replace.
    if (read.Is == CompatValue::Kind::Unreadable) return {false, read.Text};
    if (read.Is == CompatValue::Kind::Other && on) return {false, Text(TextId::NotAString)};
    // What an earlier setting kept. A kept value that cannot be read (its
    // text is then the system's reason) is neither put back nor written over.
    const CompatValue kept = system.ReadCompatValue(CompatStore::KeptScaling, client);
    const bool keeps = kept.Is != CompatValue::Kind::Missing;
    compat::LayersChange change = compat::ChangeOverride(read, on, kept.Text);
    if (change.Is == compat::LayersChange::Kind::None) return {};
    if (kept.Is == CompatValue::Kind::Unreadable) return {false, kept.Text};
    // The tokens replaced are kept before the value loses them; what an
    // earlier setting kept goes when this one replaces nothing.
    if (on && (keeps || !change.Replaced.empty())) {
        std::string reason =
            system.WriteCompatValue(CompatStore::KeptScaling, client,
                                    change.Replaced.empty() ? std::nullopt : std::optional(std::move(change.Replaced)));
        if (!reason.empty()) return {false, reason};
    }
    std::string reason = system.WriteCompatValue(
        CompatStore::Layers, client,
        change.Is == compat::LayersChange::Kind::Write ? std::optional(std::move(change.Text)) : std::nullopt);
    if (!reason.empty()) return {false, reason};
    // Put back: the kept tokens have served. Where they cannot be deleted,
    // the next setting replaces or clears them.
    if (!on && keeps) system.WriteCompatValue(CompatStore::KeptScaling, client, std::nullopt);
    return {true, {}};
}

} // namespace

std::vector<Path> TForm1::ClientsPresent() const {
    std::vector<Path> present;
    for (const Path& client : ClientPrograms()) {
        if (!files::fileio::FileExists(client)) continue;
        // Windows names a program by where it really lies: through a link, a
        // junction or a substituted drive.
        present.push_back(GetSystem().LongName(files::fileio::RealPathOrName(client)));
    }
    return present;
}

bool TForm1::ScalingOverridden() const {
    const std::vector<Path> clients = ClientsPresent();
    if (clients.empty()) return false;
    for (const Path& client : clients)
        if (!compat::HasOverride(GetSystem().ReadCompatValue(CompatStore::Layers, client))) return false;
    return true;
}

void TForm1::ShowScaling() {
    // Under another account, elevated or not, the current user's settings
    // are that account's, not the player's.
    const bool otherAccount = GetSystem().GetUacState().OtherAccount;
    Skal->SetEnabled(!otherAccount);
    Skal->SetHint(Text(otherAccount ? TextId::HintScalingOtherAccount : TextId::HintGameWithoutScaling));
    Skal->SetChecked(!otherAccount && ScalingOverridden());
}

void TForm1::SkalClick(TObject*) {
    // The account is asked again: the item may be reached before a load told it.
    if (GetSystem().GetUacState().OtherAccount) {
        ShowScaling();
        ShowMessage(Skal->Hint());
        return;
    }
    const std::vector<Path> clients = ClientsPresent();
    if (clients.empty()) {
        ShowMessage(Text(TextId::ClientMissing));
        return;
    }
    const bool on = !Skal->Checked();
    std::string failed;
    bool changed = false;
    for (const Path& client : clients) {
        const ClientChange change = ChangeClient(client, on);
        changed = changed || change.Changed;
        if (!change.Refused.empty())
            failed += (failed.empty() ? "" : "\n") + files::fileio::PathToUtf8(client) + ": " + change.Refused;
    }
    ShowScaling();
    if (!failed.empty()) {
        ShowMessage(Text(TextId::ScalingNotChanged, {{'s', failed}}));
    }
    if (changed && GetSystem().ProgramRunning(ClientPrograms())) ShowMessage(Text(TextId::ScalingAtNextStart));
}
