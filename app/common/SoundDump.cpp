/*
 * Collects clip names into one sorted, duplicate-free set, from the rows of the sound catalogue
 * and from the asset names under "sounds", then loads each name and writes its samples to a WAV
 * file in the given folder. It starts an engine of its own for the asset database, and only after
 * the folder is known to exist. A missing folder or catalogue ends the run at once, while a failed
 * write only counts towards the exit code.
 */
#include "app/common/SoundDump.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Wav.h"
#include "engine/core/Engine.h"
#include "game/audio_fx/SoundsData.h"

int DumpSounds(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "--dump-sounds: cannot make %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    engine::Engine engine;
    engine::AssetDatabase& assets = engine.Assets();
    auto catalogue = assets.Data("Sounds");
    if (!catalogue) {
        std::fprintf(stderr, "--dump-sounds: %s\n", catalogue.error().c_str());
        return 1;
    }
    std::set<std::string> names;
    if (auto* data = dynamic_cast<SoundsData*>(catalogue.value())) {
        for (const SoundEffect& row : data->m_SoundEffectArray)
            if (row.clip) names.insert(row.clip->Name());
        for (const MultiSoundEffect& row : data->m_MultiSoundEffectArray)
            for (const auto& clip : row.clip)
                if (clip) names.insert(clip->Name());
    }
    // The catalogue is itself an asset under this folder, so its own name is left out.
    for (const std::string& name : assets.NamesUnder("sounds"))
        if (name != "Sounds") names.insert(name);
    int failures = 0, written = 0;
    for (const std::string& name : names) {
        auto asset = assets.Data(name);
        auto* clip = asset ? dynamic_cast<engine::AudioClip*>(asset.value()) : nullptr;
        // A name that does not load, or loads as something other than a clip, is passed over and
        // does not count as a failure.
        if (!clip) continue;
        const std::string path = (fs::path(folder) / (name + ".wav")).string();
        auto ok = engine::WriteWav(path, {clip->Samples(), clip->SampleRate()});
        if (!ok) {
            std::fprintf(stderr, "--dump-sounds: %s\n", ok.error().c_str());
            ++failures;
            continue;
        }
        std::printf("%s  %.2f s\n", path.c_str(), clip->length);
        ++written;
    }
    std::printf("%d sound clips written to %s\n", written, folder.c_str());
    return failures ? 1 : 0;
}
