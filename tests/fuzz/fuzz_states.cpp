// Files found in the folder of the kept states are read as untrusted: any
// bytes either read back as exactly one whole state or are skipped, a header
// read alone agrees with the whole, and neither reading, listing nor taking a
// listed state ever crashes or keeps reading past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "files/kept_states.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const std::vector<files::IniKey> Keys = {{"Visual", "TEXTURELOD"}, {"Visual", "RESOLUTIONWIDTH"}, {"ETC", "GUIDE"}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    namespace st = files::states;

    // Whatever reads as a state is written back as the same bytes, and its
    // header alone reads the same.
    const auto state = st::Decode(bytes);
    if (state) Check(st::Encode(*state) == bytes);
    const auto header = st::DecodeHeader(bytes, size);
    if (state)
        Check(header && header->bytes.empty() && header->sequence == state->sequence &&
              header->realPath == state->realPath && header->options == state->options);
    // Any content, and its options as it reads them, are kept and read back unchanged.
    const st::State wrapped{st::Kind::Saved,
                            size,
                            -static_cast<std::int64_t>(size),
                            bytes.substr(0, 64),
                            st::OptionsOf(bytes, Keys),
                            bytes};
    const auto back = st::Decode(st::Encode(wrapped));
    Check(back && back->bytes == bytes && back->realPath == wrapped.realPath && back->sequence == size &&
          back->options == wrapped.options);

    // The bytes as a file in a slot: listed as a state of this file, or skipped.
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("vyr-fuzz-states-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    std::ofstream(folder / "saved-3.vyrstate", std::ios::binary | std::ios::trunc) << bytes;
    const st::Listed listed = st::List(folder, "C:\\Game\\setting.ini", Keys);
    Check(listed.states.size() + listed.skipped.size() == 1);
    // Listed by its header; taken only when whole, and then exactly so.
    // A file of an earlier format reads only as that, its options by Keys
    // from its content.
    const auto first = st::DecodeEarlierFormat(bytes, Keys);
    Check(!(state && first));
    if (first) Check(first->options == st::OptionsOf(first->bytes, Keys));
    for (const auto& entry : listed.states) {
        Check(entry.state.kind == st::Kind::Saved && entry.state.bytes.empty());
        const auto taken = st::Load(entry, Keys);
        Check(bool(taken) == bool(state || first));
        if (taken && state) Check(st::Encode(*taken) == bytes);
        if (taken && first) Check(taken->bytes == first->bytes && taken->options == first->options);
    }
    for (const auto& s : {state, first})
        if (s && s->kind == st::Kind::Saved && s->realPath == "C:\\Game\\setting.ini") Check(listed.states.size() == 1);
    return 0;
}
