/*
 * Tells the component registry how to load clips and which AudioSource fields data files can set.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/AssetLibrary.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.RegisterAsset<const AudioClip>("AudioClip", [](AssetLibrary& library, std::string_view path) {
        return AudioClip::Load(library.assets(), path);
    });
    registry.Register<AudioSource>("AudioSource", [](AudioSource& s, FieldVisitor& f) {
        f.Field("clip", s.clip);
        f.Field("loop", s.loop);
        // Volume and pitch go through their setters, so loaded values are clamped and reach voices
        // already playing; clip and loop are plain members.
        f.Property<float>(
            "volume", [&s] { return s.volume(); }, [&s](float v) { s.SetVolume(v); });
        f.Property<float>(
            "pitch", [&s] { return s.pitch(); }, [&s](float v) { s.SetPitch(v); });
    });
}

}  // namespace engine
