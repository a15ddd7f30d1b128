/*
 * Plays clips through OpenAL with a fixed set of sources made in Open and reused until
 * destruction. Play takes a free voice, or cuts one, and attaches the clip's buffer, which
 * BufferFor uploads once and caches by clip address. A voice with id 0 is free; Release puts it in
 * that state, from Stop, from Update once the sound has ended, or from Play when it cuts one.
 * Voices hold their clip strongly and the cache weakly, so a buffer goes only after its last use.
 * OpenAL calls act on the current context, hence Bind before them.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

namespace engine {

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(const char* deviceName, int voiceCount, std::string& error) {
    ALCdevice* dev = alcOpenDevice(deviceName);
    if (!dev) {
        error = deviceName ? "cannot open the sound device \"" + std::string(deviceName) + "\"" : "no sound device";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        error = "cannot create a sound context";
        return nullptr;
    }
    // From here the backend owns device and context, so the early return for no sources closes
    // both through the destructor.
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend());
    backend->alDevice = dev;
    backend->alContext = ctx;
    const ALCchar* spec = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    backend->device = spec ? spec : "default";

    // Devices cap the number of sources; take what we are given up to the pool size.
    alGetError();
    for (int i = 0; i < voiceCount; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        // Interface and pickup sounds are not placed in the scene: keep every voice at the listener.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        backend->voices.push_back(Voice{source, 0, nullptr, false, 0});
    }
    if (backend->voices.empty()) {
        error = "the sound device offers no sources";
        return nullptr;
    }
    return backend;
}

OpenAlBackend::~OpenAlBackend() {
    Bind();
    for (Voice& v : voices) {
        alSourceStop(v.source);
        // A buffer still attached to a source cannot be deleted, so sources let go of theirs
        // before the buffers go, and the context outlives both.
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.buffer);
    // A context should not be current when it is destroyed; another one made current elsewhere is
    // left alone.
    if (alcGetCurrentContext() == alContext) alcMakeContextCurrent(nullptr);
    alcDestroyContext(alContext);
    alcCloseDevice(alDevice);
}

void OpenAlBackend::Bind() const {
    if (alcGetCurrentContext() != alContext) alcMakeContextCurrent(alContext);
}

// Once a voice is released its old id matches nothing, so late calls with it have no effect. 0 is
// refused first because free voices carry it.
OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId voice) {
    if (voice == 0) return nullptr;
    for (Voice& v : voices) {
        if (v.id == voice) return &v;
    }
    return nullptr;
}

const OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId voice) const {
    return const_cast<OpenAlBackend*>(this)->Find(voice);
}

void OpenAlBackend::Release(Voice& v) {
    alSourceStop(v.source);
    // Detached so the clip's buffer can be deleted once nobody plays it.
    alSourcei(v.source, AL_BUFFER, 0);
    v.id = 0;
    v.clip.reset();
}

void OpenAlBackend::DropExpiredBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
        if (it->second.clip.expired()) {
            // No voice can still be using this buffer, since a voice keeps its clip alive.
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers.erase(it);
        } else {
            ++it;
        }
    }
}

unsigned OpenAlBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    // A freed clip's address can come back for a new clip: the weak pointer tells them apart.
    if (it != buffers.end() && it->second.clip.lock() == clip) return it->second.buffer;
    if (it != buffers.end()) {
        alDeleteBuffers(1, &it->second.buffer);
        buffers.erase(it);
    }
    ALuint buffer = 0;
    // Clears an older error, so that the checks below see only failures of this upload.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto bytes = static_cast<ALsizei>(clip->samples().size() * sizeof(std::int16_t));
    alBufferData(buffer, format, clip->samples().data(), bytes, clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

VoiceId OpenAlBackend::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip || clip->samples().empty()) return 0;
    Bind();
    Voice* slot = nullptr;
    for (Voice& v : voices) {
        if (v.id == 0) {
            slot = &v;
            break;
        }
    }
    if (!slot) {
        for (Voice& v : voices) {
            // Looping voices are passed over and the lowest start number wins: with starts 7
            // (looping), 9 and 8, the voice numbered 8 is cut.
            if (!v.loop && (!slot || v.started < slot->started)) slot = &v;
        }
        if (!slot) return 0;
        Release(*slot);
    }
    const unsigned buffer = BufferFor(clip);
    if (buffer == 0) return 0;
    alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(slot->source, AL_GAIN, std::clamp(settings.volume, 0.0f, 1.0f));
    alSourcef(slot->source, AL_PITCH, std::clamp(settings.pitch, 0.5f, 2.0f));
    alSourcei(slot->source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(slot->source);
    // Skips 0 when the counter wraps, as 0 means no voice.
    if (++nextId == 0) ++nextId;
    slot->id = nextId;
    slot->clip = std::move(clip);
    slot->loop = settings.loop;
    slot->started = ++playCounter;
    return slot->id;
}

void OpenAlBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        Bind();
        Release(*v);
    }
}

bool OpenAlBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return false;
    Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
}

void OpenAlBackend::SetGainAndPitch(VoiceId voice, float volume, float pitch) {
    if (Voice* v = Find(voice)) {
        Bind();
        alSourcef(v->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
        alSourcef(v->source, AL_PITCH, std::clamp(pitch, 0.5f, 2.0f));
    }
}

void OpenAlBackend::SetListenerGain(float gain) {
    Bind();
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void OpenAlBackend::Update(float) {
    Bind();
    for (Voice& v : voices) {
        if (v.id == 0) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) Release(v);
    }
    // Comes after the loop, because releasing a voice may drop the last reference to its clip,
    // whose buffer can then go in the same frame.
    DropExpiredBuffers();
}

}  // namespace engine
