/*
 * Plays the layered states of an AnimatorController on one object and writes the result to its
 * bones and bound properties. Advance is the step that drives it: for each layer it lets at most
 * one transition fire and moves the time on, then it writes pose, properties and root motion, and
 * sends the clip events last. SetController sizes the layers, masks and parameter values from the
 * controller, and the indices used elsewhere rely on that. Bones and properties are looked up by
 * Bind when `bound` is false, so clearing that flag is how other methods ask for a new search at
 * the next step.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/PoseMath.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace engine {

namespace {

// Adds a clip's pose at `localTime` into the layer samples with cover `share`, blending with what a
// clip added before it (the fading-out state is added first, the fading-in one over it). A state
// fading in covers the bones it keys only by its fade fraction. Each bone keyed is listed once in
// `keyed`, for the layer's blend to visit only those.
template <class Scratch>
void AddClip(const AnimationClip& clip, float localTime, float share, Scratch& s) {
    for (const BoneCurve& curve : clip.curves) {
        const auto b = static_cast<std::size_t>(curve.bone);
        // Both states of a fade may key the same bone; the mark keeps it from being listed twice.
        if (!s.isKeyed[b]) {
            s.isKeyed[b] = 1;
            s.keyed.push_back(b);
        }
        if (!curve.rotation.empty()) {
            const glm::quat q = SampleRotation(curve, localTime);
            const float before = s.rotationCover[b];
            // A running weighted average. With 0.75 from the state fading out and 0.25 from the
            // one fading in, the second is blended over the first by 0.25 / 1 = 0.25.
            const float total = before + share;
            // The first clip to key a bone is taken whole, however small its share, because there
            // is nothing yet to mix it with. The share is kept as cover and WritePose applies it:
            // a bone keyed only by a state at fade 0.25 moves a quarter of the way from what lies
            // below.
            s.sampleRotation[b] = before <= 0.0f ? q : BlendRotation(s.sampleRotation[b], q, share / total);
            s.rotationCover[b] = total;
        }
        // Positions have a cover of their own, since a curve may hold rotation keys and no
        // position keys, or the reverse.
        if (!curve.position.empty()) {
            const glm::vec3 p = SamplePosition(curve.position, localTime);
            const float before = s.positionCover[b];
            const float total = before + share;
            s.samplePosition[b] = before <= 0.0f ? p : Math::LerpUnclamped(s.samplePosition[b], p, share / total);
            s.positionCover[b] = total;
        }
    }
}

// The same for the clip's property tracks; a bool cannot be blended, so the state with the larger
// share gives its value.
template <class Scratch>
void AddTracks(const AnimationClip& clip, float localTime, float share, Scratch& s) {
    for (const PropertyTrack& track : clip.tracks) {
        // `binding` indexes the sample buffers, which run parallel to the controller's property
        // list.
        const auto b = static_cast<std::size_t>(track.binding);
        const glm::vec4 v = track.Sample(localTime);
        const float before = s.valueCover[b];
        const float total = before + share;
        if (before <= 0.0f) {
            s.sampleValue[b] = v;
        } else if (track.kind == PropertyKind::Bool) {
            // The comparison is strict, so at an even 0.5 to 0.5 the state added first, the one
            // fading out, still gives its value.
            if (share > before) s.sampleValue[b] = v;
        } else {
            s.sampleValue[b] = Math::LerpUnclamped(s.sampleValue[b], v, share / total);
        }
        s.valueCover[b] = total;
    }
}

// Calls `add(clip, elapsed, share)` for the layer's states that play a clip: the fading-out state
// first with the share the fade has left it, then the fading-in one with the fade fraction.
template <class Layer, class Add>
void ForLayerClips(const AnimatorController& controller, const AnimatorLayer& data, const Layer& layer,
                   const Add& add) {
    auto clipOf = [&](const auto& playback, float share) {
        const int clip = data.states[static_cast<std::size_t>(playback.state)].clip;
        // A state without a clip adds nothing, so during a fade to or from it the other clip's
        // cover stays below 1 and the layers below show through by the rest.
        if (clip < 0 || share <= 0.0f) return;
        const AnimationClip& c = controller.clips[static_cast<std::size_t>(clip)];
        add(c, playback.time, share);
    };
    float fade = 1.0f;
    if (layer.previous.state >= 0) {
        // For a fade of 0.4 seconds, 0.1 seconds in, the fraction is 0.25: the old state gets 0.75
        // and the new one 0.25.
        fade = layer.fadeDuration > 0.0f ? Math::Clamp01(layer.fadeElapsed / layer.fadeDuration) : 1.0f;
        clipOf(layer.previous, 1.0f - fade);
    }
    clipOf(layer.current, fade);
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

// Starts over from the controller's defaults: parameters, layer weights and running states set
// earlier are lost. Bones are dropped too, so the next Bind takes their bind pose from where they
// stand at that moment.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controllerData = std::move(controller);
    layers.clear();
    values.clear();
    masks.clear();
    bones.clear();
    properties.clear();
    bound = false;
    // A null controller is allowed and leaves the Animator empty; Advance then returns at once.
    if (!controllerData) return;
    for (const AnimatorLayer& l : controllerData->layers) {
        LayerRuntime rt;
        // The base layer always counts in full (see SetLayerWeight).
        rt.weight = layers.empty() ? 1.0f : l.defaultWeight;
        rt.current.state = l.defaultState;
        layers.push_back(rt);
        // An empty mask list means the whole skeleton. With four bones, a list holding only 2
        // gives 0, 0, 1, 0.
        std::vector<char> mask(controllerData->bones.size(), l.mask.empty() ? 1 : 0);
        for (int b : l.mask) mask[static_cast<std::size_t>(b)] = 1;
        masks.push_back(std::move(mask));
    }
    // Bools and triggers share this storage, one entry per parameter in the controller's order,
    // which is what the indices in the transition conditions refer to.
    for (const AnimatorParameter& p : controllerData->parameters) values.push_back(p.defaultValue ? 1 : 0);
}

void Animator::Awake() { AnimatorSystem::Of(world()).Add(*this); }

void Animator::OnDestroy() {
    // The system may be absent by now, in which case there is nothing to leave.
    if (auto* system = world().GetSystem<AnimatorSystem>()) system->Remove(*this);
}

void Animator::FixedUpdate() {
    // In the other update modes this does nothing, so a step is not taken twice.
    if (updateMode == UpdateMode::AnimatePhysics) Advance(world().time().fixedDeltaTime);
}

// ---- layers and parameters ------------------------------------------------------------------------

int Animator::GetLayerIndex(std::string_view name) const {
    return controllerData ? controllerData->FindLayer(name) : -1;
}

std::string_view Animator::GetLayerName(int layer) const {
    if (!controllerData || layer < 0 || layer >= layerCount()) return {};
    return controllerData->layers[static_cast<std::size_t>(layer)].name;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 is turned away without a word along with indices out of range, which keeps the base
    // layer at full weight.
    if (layer <= 0 || layer >= layerCount()) return;
    layers[static_cast<std::size_t>(layer)].weight = Math::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layers[static_cast<std::size_t>(layer)].weight;
}

int Animator::ParameterOf(std::string_view name, AnimatorParameterType type, const char* action) const {
    const int index = controllerData ? controllerData->FindParameter(name) : -1;
    // A name of the wrong type is treated like an unknown one, so SetBool on a trigger logs a
    // warning and changes nothing. `action` only tells the log which call it was.
    if (index < 0 || controllerData->parameters[static_cast<std::size_t>(index)].type != type) {
        Log::Warning("Animator on \"", gameObject().name, "\": ", action, " \"", name, "\": no such ",
                     type == AnimatorParameterType::Bool ? "bool" : "trigger");
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = ParameterOf(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) values[static_cast<std::size_t>(i)] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterOf(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && values[static_cast<std::size_t>(i)];
}

void Animator::SetTrigger(std::string_view name) {
    const int i = ParameterOf(name, AnimatorParameterType::Trigger, "SetTrigger");
    // The trigger stays set over any number of updates until a transition that lists it fires,
    // ResetTrigger clears it or the controller is replaced.
    if (i >= 0) values[static_cast<std::size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = ParameterOf(name, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) values[static_cast<std::size_t>(i)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    // Looks the name up directly instead of through ParameterOf, so asking about an unknown
    // trigger is quietly false and logs nothing.
    const int i = controllerData ? controllerData->FindParameter(name) : -1;
    return i >= 0 && controllerData->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger &&
           values[static_cast<std::size_t>(i)];
}

// ---- states ---------------------------------------------------------------------------------------

int Animator::ResolveLayer(std::string_view state, int layer, int& stateIndex, const char* action) const {
    stateIndex = -1;
    if (controllerData) {
        if (layer >= 0) {
            stateIndex = controllerData->FindState(layer, state);
        } else {
            // With a negative layer the first layer that has a state of this name wins, and its
            // index is returned in place of the one passed in.
            for (int l = 0; l < layerCount() && stateIndex < 0; ++l) {
                stateIndex = controllerData->FindState(l, state);
                if (stateIndex >= 0) layer = l;
            }
        }
    }
    if (stateIndex < 0) {
        Log::Warning("Animator on \"", gameObject().name, "\": ", action, " \"", state, "\": no such state",
                     layer >= 0 ? " in layer " + std::to_string(layer) : std::string());
        return -1;
    }
    return layer;
}

void Animator::StartState(LayerRuntime& layer, int state, float duration, double startTime) {
    if (duration > 0.0f) {
        // Must come before `current` is overwritten below. If a fade is already running, the state
        // it was leaving is dropped and the one it was entering becomes the one to fade from: A to
        // B cut short by C goes on as B to C.
        layer.previous = layer.current;
        layer.fadeElapsed = 0.0f;
        layer.fadeDuration = duration;
    } else {
        // Without a duration the switch is a hard cut, and a running fade ends with it.
        layer.previous = Playback{};
    }
    // The last value marks the playback as fresh, which Advance reads to count events lying right
    // at the start time.
    layer.current = Playback{state, startTime, true};
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = -1;
    const int l = ResolveLayer(state, layer, s, "Play");
    if (l < 0) return;
    // Normalised time becomes seconds here: 0.5 in a clip of 0.8 seconds starts at 0.4. Negative
    // values count as 0; values above 1 are kept and start in a later round of the clip.
    StartState(layers[static_cast<std::size_t>(l)], s, 0.0f,
               static_cast<double>(std::max(0.0f, normalizedTime)) * StateLength(l, s));
}

void Animator::CrossFade(std::string_view state, float duration, int layer) {
    int s = -1;
    const int l = ResolveLayer(state, layer, s, "CrossFade");
    if (l < 0) return;
    // A duration of zero or less turns the fade into a cut, the same as Play from the start.
    StartState(layers[static_cast<std::size_t>(l)], s, std::max(0.0f, duration), 0.0);
}

std::string_view Animator::GetCurrentStateName(int layer) const {
    if (!controllerData || layer < 0 || layer >= layerCount()) return {};
    const int s = layers[static_cast<std::size_t>(layer)].current.state;
    return controllerData->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)].name;
}

float Animator::StateLength(int layer, int state) const {
    const AnimatorState& s =
        controllerData->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    // A state without a clip counts one second per unit of normalised time, so exit times still work.
    return s.clip >= 0 ? controllerData->clips[static_cast<std::size_t>(s.clip)].length : 1.0f;
}

float Animator::StateSpeed(int layer, int state) const {
    return controllerData->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].speed;
}

float Animator::GetCurrentStateNormalizedTime(int layer) const {
    if (!controllerData || layer < 0 || layer >= layerCount()) return 0.0f;
    const Playback& p = layers[static_cast<std::size_t>(layer)].current;
    // Elapsed time is not wrapped, so this grows past 1: halfway through the second round it reads
    // 1.5.
    return static_cast<float>(p.time / StateLength(layer, p.state));
}

bool Animator::IsInTransition(int layer) const {
    // A previous state is held only while a fade runs; Advance drops it once the duration has
    // passed.
    return layer >= 0 && layer < layerCount() && layers[static_cast<std::size_t>(layer)].previous.state >= 0;
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    // Every condition must match. With none the answer is true, so a transition that has only an
    // exit time fires on time alone.
    for (const AnimatorCondition& c : transition.conditions) {
        if ((values[static_cast<std::size_t>(c.parameter)] != 0) != c.value) return false;
    }
    return true;
}

void Animator::EvaluateTransitions(LayerRuntime& layer, const AnimatorLayer& data) {
    // The index comes from the address, so `layer` must be an element of `layers`, not a copy.
    const int layerIndex = static_cast<int>(&layer - layers.data());
    auto fire = [&](const AnimatorTransition& t) {
        // Firing uses up the triggers it was conditioned on, so one SetTrigger drives one
        // transition. The values are shared by the layers, and layers are handled in order: once a
        // lower layer has used a trigger, a higher one no longer sees it in the same update.
        for (const AnimatorCondition& c : t.conditions) {
            if (controllerData->parameters[static_cast<std::size_t>(c.parameter)].type ==
                AnimatorParameterType::Trigger)
                values[static_cast<std::size_t>(c.parameter)] = 0;
        }
        StartState(layer, t.to, t.duration, 0.0);
    };
    // Any-state transitions come before the current state's own, and within each group the first
    // match in list order wins. The return after firing keeps it to one transition per layer and
    // update.
    for (const AnimatorTransition& t : data.transitions) {
        if (t.from != AnimatorTransition::AnyState) continue;
        // Otherwise a bool that stays true would restart the state at every update.
        if (t.to == layer.current.state && !t.canTransitionToSelf) continue;
        if (t.exitTime && GetCurrentStateNormalizedTime(layerIndex) < *t.exitTime) continue;
        if (ConditionsHold(t)) return fire(t);
    }
    for (const AnimatorTransition& t : data.transitions) {
        if (t.from != layer.current.state) continue;
        // The time compared is the one reached in the last update, as Advance calls this before
        // moving it on. An exit time is a threshold, not a moment: with 0.9 the transition may
        // still fire at 1.5 if its conditions come true only then.
        if (t.exitTime && GetCurrentStateNormalizedTime(layerIndex) < *t.exitTime) continue;
        if (ConditionsHold(t)) return fire(t);
    }
}

// ---- bones ----------------------------------------------------------------------------------------

void Animator::Bind() {
    // Set before the search and kept even if something is not found, so a missing bone does not
    // cost a search of the hierarchy at every update.
    bound = true;
    if (!controllerData) return;
    bones.resize(controllerData->bones.size());
    for (std::size_t b = 0; b < bones.size(); ++b) {
        const std::string& name = controllerData->bones[b];
        // The animated object may itself be one of the bones, so its own name is tried before its
        // descendants.
        Transform* t = gameObject().name == name ? &transform() : transform().FindDeep(name);
        // The bind pose is taken only for a bone that is new here. On a second Bind the known
        // bones stand in an animated pose, and taking that as the bind pose would shift everything
        // played afterwards.
        if (t != bones[b].transform || !bones[b].hasBind) {
            bones[b].transform = t;
            bones[b].hasBind = t != nullptr;
            if (t) {
                bones[b].bindRotation = t->localRotation();
                bones[b].bindPosition = t->localPosition();
            }
        }
    }
    if (controllerData->properties.empty()) return;
    const PropertyRegistry& registry = AnimatorSystem::Of(world()).properties();
    // Unlike the bones, the property bindings are all made anew at each Bind.
    properties.assign(controllerData->properties.size(), {});
    for (std::size_t i = 0; i < properties.size(); ++i) {
        const AnimatedProperty& p = controllerData->properties[i];
        std::string problem;
        properties[i] = registry.Bind(gameObject(), p.path, p.property, p.kind, problem);
        if (problem.empty()) continue;
        const std::string key = p.path + "/" + p.property;
        // Bind may run many times, so a problem is logged once per path and property. The list
        // survives a change of controller.
        if (std::find(warnedProperties.begin(), warnedProperties.end(), key) != warnedProperties.end()) continue;
        warnedProperties.push_back(key);
        Log::Warning("Animator on \"", gameObject().name, "\": track \"", p.path, "\" ", p.property, " (",
                     controllerData->source, "): ", problem, "; the track is skipped");
    }
}

// Searches at once instead of at the next update. Bones found at the same transform keep their old
// bind pose.
void Animator::Rebind() { Bind(); }

Transform* Animator::GetBone(int index) const {
    if (index < 0 || index >= static_cast<int>(bones.size())) return nullptr;
    return bones[static_cast<std::size_t>(index)].transform;
}

void Animator::ForgetObject(const GameObject& object) {
    for (Bone& b : bones) {
        // Compares addresses only. The entry is emptied so that WritePose no longer writes through
        // the pointer.
        if (b.transform == &object.transform()) {
            b = Bone{};
            bound = false;  // look again next update: a replacement of the same name may exist
        }
    }
}

void Animator::WritePose() {
    // Starts from the bind pose, lays the layers over it in order, and touches the transforms only
    // at the end, once per bone.
    const std::size_t count = bones.size();
    if (count == 0) return;
    PoseScratch& s = scratch;
    // The layer samples are left cleared after each layer, bone by bone, so a layer touches only
    // the bones its clips key.
    if (s.rotationCover.size() != count || s.blends.size() != count * layers.size()) {
        s.sampleRotation.assign(count, Math::Identity);
        s.samplePosition.assign(count, glm::vec3(0.0f));
        s.rotationCover.assign(count, 0.0f);
        s.positionCover.assign(count, 0.0f);
        s.isKeyed.assign(count, 0);
        s.keyed.reserve(count);
        // One memo for each pair of layer and bone, found at l * count + b: with 20 bones, bone 3
        // of layer 2 uses entry 43.
        s.blends.assign(count * layers.size(), {});
    }
    s.rotation.resize(count);
    // Positions are gathered as offsets from the bind position, so they begin at zero while the
    // rotations begin at the bind rotation.
    s.offset.assign(count, glm::vec3(0.0f));
    for (std::size_t b = 0; b < count; ++b) s.rotation[b] = bones[b].bindRotation;
    std::vector<glm::quat>& rotation = s.rotation;
    std::vector<glm::vec3>& offset = s.offset;

    for (std::size_t l = 0; l < layers.size(); ++l) {
        const LayerRuntime& layer = layers[l];
        // Skipped before anything is sampled, so the cleared state of the buffers still holds for
        // the next layer.
        if (layer.weight <= 0.0f) continue;
        s.keyed.clear();
        ForLayerClips(*controllerData, controllerData->layers[l], layer,
                      [&](const AnimationClip& c, double elapsed, float share) {
                          if (!c.curves.empty()) AddClip(c, c.LocalTime(elapsed), share, s);
                      });
        const std::vector<char>& mask = masks[l];
        RotationBlendMemo* blends = &s.blends[l * count];
        // A bone the layer's clips do not key has no cover, so the layer leaves it as it is.
        for (const std::size_t b : s.keyed) {
            if (mask[b]) {
                // Layer weight and fade cover multiply: weight 0.5 with cover 0.25 moves the bone
                // an eighth of the way. The cap keeps a cover rounded to just over 1 from
                // overshooting.
                const float r = layer.weight * std::min(1.0f, s.rotationCover[b]);
                if (r > 0.0f) rotation[b] = blends[b].Blend(rotation[b], s.sampleRotation[b], r);
                const float p = layer.weight * std::min(1.0f, s.positionCover[b]);
                if (p > 0.0f) offset[b] = Math::LerpUnclamped(offset[b], s.samplePosition[b], p);
            }
            // Done for masked-out bones too, since their samples were added all the same; a cover
            // left behind would be mixed into the next layer's clips.
            s.rotationCover[b] = 0.0f;
            s.positionCover[b] = 0.0f;
            s.isKeyed[b] = 0;
        }
    }
    // Bones that no clip keys are written as well, which puts them back in their bind pose at each
    // update. Bones that were not found are skipped.
    for (std::size_t b = 0; b < count; ++b) {
        if (!bones[b].transform) continue;
        bones[b].transform->SetLocalRotation(rotation[b]);
        bones[b].transform->SetLocalPosition(bones[b].bindPosition + offset[b]);
    }
}

void Animator::WriteProperties() {
    const std::size_t count = properties.size();
    if (count == 0) return;
    PoseScratch& s = scratch;
    s.value.assign(count, glm::vec4(0.0f));
    // Records whether a lower layer has already given the property a value, since unlike a bone it
    // has no bind value to start from.
    s.valueWritten.assign(count, 0);
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const LayerRuntime& layer = layers[l];
        if (layer.weight <= 0.0f) continue;
        // Cleared whole for each layer, as there is no list of keyed properties to clear from.
        s.sampleValue.assign(count, glm::vec4(0.0f));
        s.valueCover.assign(count, 0.0f);
        ForLayerClips(*controllerData, controllerData->layers[l], layer,
                      [&](const AnimationClip& c, double elapsed, float share) {
                          if (!c.tracks.empty()) AddTracks(c, c.LocalTime(elapsed), share, s);
                      });
        for (std::size_t b = 0; b < count; ++b) {
            if (s.valueCover[b] <= 0.0f) continue;
            const float w = layer.weight * std::min(1.0f, s.valueCover[b]);
            // Nothing below to blend with: what the property held before is not known, so the
            // layer's value is taken whole.
            if (!s.valueWritten[b]) {
                s.value[b] = s.sampleValue[b];
            } else if (controllerData->properties[b].kind == PropertyKind::Bool) {
                // A bool switches to this layer's value from half weight on: at 0.4 the lower
                // layer's value stays, at 0.5 this one replaces it.
                if (w >= 0.5f) s.value[b] = s.sampleValue[b];
            } else {
                s.value[b] = Math::LerpUnclamped(s.value[b], s.sampleValue[b], w);
            }
            s.valueWritten[b] = 1;
        }
    }
    // A property that no layer gave a value in this update is left alone.
    for (std::size_t b = 0; b < count; ++b) {
        // A destroyed object is looked for again at the next update.
        if (s.valueWritten[b] && !properties[b].Write(s.value[b]) && properties[b].Lost()) bound = false;
    }
}

// ---- update ---------------------------------------------------------------------------------------

void Animator::Advance(float deltaTime) {
    // A step of zero is let through: transitions are still checked and the pose is written again.
    if (!controllerData || deltaTime < 0.0f) return;
    if (!bound) Bind();
    // Event names point into the controller; a handler that swaps controllers must not free them.
    const std::shared_ptr<const AnimatorController> keep = controllerData;
    // Declared after `keep`, so the list of pointers into the controller is gone before the
    // controller can be released.
    AnimationEventSender::EventList fired = sender.BorrowEventList();
    std::vector<const AnimationEvent*>& events = fired.events;
    glm::vec3 rootDelta(0.0f);
    for (std::size_t l = 0; l < layers.size(); ++l) {
        LayerRuntime& layer = layers[l];
        const AnimatorLayer& data = controllerData->layers[l];
        // Runs before time moves, so a state entered now already advances by this step and its
        // opening events are not delayed by an update.
        EvaluateTransitions(layer, data);

        const int li = static_cast<int>(l);
        const double from = layer.current.time;
        const bool includeStart = layer.current.fresh;
        // Kept as a double and never wrapped, so small steps still add up exactly enough after
        // long play. A step of 0.02 at speed 1 and state speed 1.5 adds 0.03.
        layer.current.time += static_cast<double>(deltaTime) * speed * StateSpeed(li, layer.current.state);
        layer.current.fresh = false;
        if (layer.previous.state >= 0) {
            // The state being left keeps playing while it fades, but its events are not collected;
            // only the current state's are.
            layer.previous.time += static_cast<double>(deltaTime) * speed * StateSpeed(li, layer.previous.state);
            // The fade runs on plain time, without either speed, so playing at double speed does
            // not shorten it.
            layer.fadeElapsed += deltaTime;
            if (layer.fadeElapsed >= layer.fadeDuration) layer.previous = Playback{};
        }
        const int clip = data.states[static_cast<std::size_t>(layer.current.state)].clip;
        // A layer at weight zero still moves through its states and transitions, so it is in step
        // when its weight returns, but it sends no events and adds no root motion.
        if (clip < 0 || layer.weight <= 0.0f) continue;
        const AnimationClip& c = controllerData->clips[static_cast<std::size_t>(clip)];
        c.EventsBetween(from, layer.current.time, includeStart, events);
        // Scaled by the layer's weight but not by the fade, so a state moves the object by its
        // full share from its first step.
        if (applyRootMotion) rootDelta += (c.RootMotionAt(layer.current.time) - c.RootMotionAt(from)) * layer.weight;
    }
    // Pose and properties are written before any event goes out, so handlers find the object as
    // this update leaves it.
    WritePose();
    WriteProperties();
    if (applyRootMotion && rootDelta != glm::vec3(0.0f)) {
        // The movement is in the object's own space and is turned by its rotation before being
        // added. This has to follow WritePose, which sets the position anew if the object itself
        // is a bone.
        transform().SetLocalPosition(transform().localPosition() + transform().localRotation() * rootDelta);
    }
    // Sent after the loop over the layers, because a handler may call Play or SetController and so
    // change the very list that loop walks.
    for (const AnimationEvent* e : events) {
        // A handler may switch the Animator off (a character turning into a ragdoll at its dunk
        // moment): the events after it in this update are not for a body that stopped animating.
        if (isDestroyed() || !isActiveAndEnabled()) break;
        sender.Send(gameObject(), e->functionName, "Animator");
    }
}

}  // namespace engine
