/*
 * Mixes the game's sounds on SDL's audio thread from state the game thread changes under the
 * device lock. The engine's audio listener calls started(), which loads the clip and adds a voice;
 * afterFrame() drops voices whose source no longer plays and updates hum, volume and pause; SDL
 * calls callback(), and through it mix(), to fill each buffer. Clips are decoded once and kept as
 * long as this object, so a voice can point into them.
 */
#include "app/desktop/SoundOut.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"

namespace pw {

SoundOut::SoundOut(Engine& engine, const std::string& soundFolder) : engine_(engine), folder_(soundFolder) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SoundOut::callback;
    want.userdata = this;
    // With no format changes allowed (the last 0), SDL converts for the hardware itself, so the
    // callback can count on mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (!device_) {
        std::cerr << "parkway: no sound: " << SDL_GetError() << "\n";
        return;
    }
    // The device opens paused, so the limiter and the hum can be replaced here without the lock.
    limiter_ = Limiter(static_cast<float>(spec_.freq));
    hum_ = EngineHum(static_cast<float>(spec_.freq));
    engine_.audio().setListener([this](const std::string& c, const std::string& s, bool oneShot) { started(c, s, oneShot); });
    SDL_PauseAudioDevice(device_, 0);
}

SoundOut::~SoundOut() {
    // The listener holds `this`, so it goes first; closing the device then ends the callbacks
    // before the members are destroyed.
    engine_.audio().setListener(nullptr);
    if (device_) SDL_CloseAudioDevice(device_);
}

const SoundOut::Clip* SoundOut::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.get();
    std::unique_ptr<Clip> c;
    std::string file = folder_ + "/" + name + ".wav";
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (SDL_LoadWAV(file.c_str(), &wav, &buf, &len)) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, spec_.freq) >= 0) {
            // SDL converts in place, so the buffer needs room for the largest stage. 16-bit mono
            // at 22050 Hz, for example, grows fourfold as floats at 44100 Hz.
            std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(std::max(1, cvt.len_mult)));
            std::memcpy(work.data(), buf, len);
            cvt.buf = work.data();
            cvt.len = static_cast<int>(len);
            if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
                // When no conversion is needed SDL_ConvertAudio is not called, and the length is
                // the file's own.
                int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
                c = std::make_unique<Clip>();
                c->samples.resize(static_cast<size_t>(bytes) / sizeof(float));
                std::memcpy(c->samples.data(), work.data(), c->samples.size() * sizeof(float));
            }
        }
        SDL_FreeWAV(buf);
    }
    if (!c) std::cerr << "parkway: no sound for clip " << name << " (" << file << ")\n";
    // A failed load is kept as null, so the file is tried, and complained about, only once.
    return (clips_[name] = std::move(c)).get();
}

void SoundOut::started(const std::string& clipName, const std::string& source, bool oneShot) {
    // The clip is loaded before the lock is taken, so reading a file does not hold up the audio
    // thread.
    const Clip* c = clip(clipName);
    if (!c || c->samples.empty()) return;
    Voice v;
    v.clip = c;
    v.oneShot = oneShot;
    v.source = source;
    v.clipName = clipName;
    if (auto* o = engine_.world().find(source))
        if (auto* s = o->getComponent<AudioSource>()) v.volume = s->volume;
    SDL_LockAudioDevice(device_);
    // Playing a source again starts its clip over instead of layering it.
    if (!oneShot)
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [&](const Voice& x) { return !x.oneShot && x.source == source; }),
                      voices_.end());
    voices_.push_back(std::move(v));
    SDL_UnlockAudioDevice(device_);
}

void SoundOut::afterFrame() {
    if (!device_) return;
    // The engine heard is the one the player drives now: the first vehicle whose drive is on.
    float speed = 0, level = 0;
    for (VehicleController* v : engine_.world().findAll<VehicleController>())
        if (v->isActiveAndEnabled()) {
            if (auto* body = v->gameObject().getComponent<Rigidbody>()) speed = body->velocity().length();
            level = 1;
            break;
        }
    SDL_LockAudioDevice(device_);
    hum_.set(speed, level);
    master_ = engine_.audio().masterVolume();
    paused_ = engine_.audio().paused();
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) {
                                     // One-shots do not depend on their source any more; mix()
                                     // removes them at their end.
                                     if (v.oneShot) return false;
                                     // The source is looked up by name each frame because its
                                     // object may be gone. A source that now has another clip
                                     // loses its old voice too.
                                     GameObject* o = engine_.world().find(v.source);
                                     auto* s = o ? o->getComponent<AudioSource>() : nullptr;
                                     return !s || !s->isPlaying() || !s->clip || s->clip->name != v.clipName;
                                 }),
                  voices_.end());
    SDL_UnlockAudioDevice(device_);
}

int SoundOut::voices() const {
    if (!device_) return 0;
    SDL_LockAudioDevice(device_);
    int n = static_cast<int>(voices_.size());
    SDL_UnlockAudioDevice(device_);
    return n;
}

void SoundOut::callback(void* self, Uint8* stream, int len) {
    // SDL gives the length in bytes: 4096 bytes are 1024 mono samples.
    static_cast<SoundOut*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

void SoundOut::mix(float* out, int frames) {
    std::fill(out, out + frames, 0.f);
    // Returning here leaves every voice at its position, so sounds go on from there after the
    // pause. The buffer is already filled with silence.
    if (paused_) return;
    for (int i = 0; i < frames; ++i) out[i] = hum_.next() * master_;
    for (Voice& v : voices_) {
        const auto& s = v.clip->samples;
        for (int i = 0; i < frames && v.at < s.size(); ++i) {
            out[i] += s[v.at++] * v.volume * master_;
            // A source's clip lasts as long as the game says it plays: the file repeats until then.
            if (v.at >= s.size() && !v.oneShot) v.at = 0;
        }
    }
    // Only finished one-shots match, since a source's clip has gone back to 0 at its end.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.at >= v.clip->samples.size(); }),
                  voices_.end());
    // The limiter runs last, over the sum of hum and voices, because it is the sum that can exceed
    // full scale.
    for (int i = 0; i < frames; ++i) out[i] = limiter_.process(out[i]);
}

}  // namespace pw
