// Windows' own per-program choice not to stretch the game's window on a
// scaled screen: one menu item that sets or takes away the override for every
// client of the game folder, in the current user's compatibility settings.
#include "Unit1.h"
#include "config/compat_layers.h"
#include "files/fileio.h"

using namespace vcl;
using base::Path;
using sys::CompatValue;
using sys::GetSystem;

std::vector<Path> TForm1::ClientsPresent() const {
    std::vector<Path> present;
    for (const Path& client : ClientPrograms())
        if (files::fileio::FileExists(client)) present.push_back(GetSystem().LongName(client));
    return present;
}

bool TForm1::ScalingOverridden() const {
    const std::vector<Path> clients = ClientsPresent();
    if (clients.empty()) return false;
    for (const Path& client : clients)
        if (!compat::HasOverride(GetSystem().ReadCompatLayers(client))) return false;
    return true;
}

void TForm1::ShowScaling() {
    // Elevated as another account, the current user's settings are that
    // account's, not the player's.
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
        const std::string name = files::fileio::PathToUtf8(client);
        const CompatValue read = GetSystem().ReadCompatLayers(client);
        // A value that cannot be read is never written over, and one of
        // another type is not ours to replace.
        std::string reason;
        if (read.Is == CompatValue::Kind::Unreadable) reason = read.Text;
        else if (read.Is == CompatValue::Kind::Other && on) reason = Text(TextId::NotAString);
        const compat::LayersChange change = compat::ChangeOverride(read, on);
        if (reason.empty() && change.Is != compat::LayersChange::Kind::None) {
            const std::optional<std::string> text =
                change.Is == compat::LayersChange::Kind::Write ? std::optional(change.Text) : std::nullopt;
            reason = GetSystem().WriteCompatLayers(client, text);
            changed = changed || reason.empty();
        }
        if (!reason.empty()) failed += (failed.empty() ? "" : "\n") + name + ": " + reason;
    }
    ShowScaling();
    if (!failed.empty()) {
        ShowMessage(Text(TextId::ScalingNotChanged, {{'s', failed}}));
    }
    if (changed && GetSystem().ProgramRunning(ClientPrograms())) ShowMessage(Text(TextId::ScalingAtNextStart));
}
