#pragma once
// The timed activation family: small components that switch an object on, off or away a fixed time of
// game time after a moment in the life of their own object. A time scale of 0 holds every wait.
//
//   fadeInOut           on enable: show fadeIn; 1.5 s later show fadeOut; 0.3 s later hide fadeIn.
//                       On disable: the first vehicle controller's body gets drag 0.1 (free driving).
//   autoEnableFalse     on enable: a delayed call of `delay` 1 s later, which hides its own object
//   DisableAfterTime    on enable: `time` seconds later its own object hides
//   ParticleDeactivate  on enable: 1.5 s later its own object hides
//   disableWhenActive   on enable: 1 s later the `particles` object is destroyed
//   DestroyTime         when created: its own object is destroyed `timeDestroy` seconds later
//   EnableScene         before its first frame: every object of EnableObjects is shown, index 0 upward
//   Paricals            before its first frame: registers as `instance`; ParticalOn shows `paticl`
//   SaveItem            before its first frame: registers as `instance`; nothing reads its two numbers
//
// The waits of the "on enable" members are routines, so hiding the object ends them and the next enable
// starts afresh; autoEnableFalse's delayed call is not a routine and runs even after its object was hidden.
// DestroyTime's moment is counted from creation and is not moved by enabling or disabling the object.
//
// Store keys: none.
#include <vector>

#include "engine/core/Component.h"

namespace pw {

template <class T>
class Describe;

class fadeInOut final : public Component {
public:
    Ref<GameObject> fadeIn;   // shown at once, hidden 1.8 s after the enable
    Ref<GameObject> fadeOut;  // shown 1.5 s after the enable and left shown

    static void describe(Describe<fadeInOut>& d);
    void onEnable() override;
    void onDisable() override;

private:
    Routine fadeSequence();
};

class autoEnableFalse final : public Component {
public:
    static void describe(Describe<autoEnableFalse>& d);
    void onEnable() override;
    void delay();
};

class DisableAfterTime final : public Component {
public:
    float time = 0;  // seconds the object stays shown; 0 hides it in the next frame

    static void describe(Describe<DisableAfterTime>& d);
    void onEnable() override;

private:
    Routine disableLater();
};

class ParticleDeactivate final : public Component {
public:
    static void describe(Describe<ParticleDeactivate>& d);
    void onEnable() override;

private:
    Routine disableLater();
};

class disableWhenActive final : public Component {
public:
    Ref<GameObject> particles;  // destroyed 1 s after this object is shown; once gone, later enables do nothing

    static void describe(Describe<disableWhenActive>& d);
    void onEnable() override;

private:
    Routine destroyLater();
};

class DestroyTime final : public Component {
public:
    float timeDestroy = 3;  // seconds from creation to destruction

    static void describe(Describe<DestroyTime>& d);
    void onCreate() override;
};

class EnableScene final : public Component {
public:
    std::vector<Ref<GameObject>> EnableObjects;

    static void describe(Describe<EnableScene>& d);
    void onStart() override;
};

class Paricals final : public Component {
public:
    // The component that started most recently; a destroyed one reads as empty.
    inline static Ref<Paricals> instance;
    Ref<GameObject> paticl;  // the effect ParticalOn shows

    static void describe(Describe<Paricals>& d);
    void onStart() override;
    void ParticalOn();
};

class SaveItem final : public Component {
public:
    inline static Ref<SaveItem> instance;
    int CurrentPlayer = 0;  // kept for the designer; nothing reads or writes it
    int CurrentLevel = 0;   // likewise

    static void describe(Describe<SaveItem>& d);
    void onStart() override;
};

}  // namespace pw
