#pragma once
// Plays an AnimatorController on the bones below its object: each layer runs one state (two while
// cross-fading), the layers are blended in order by their weights, and clip events call the
// AnimationEventReceiver components of the Animator's own object.
//
// Bones are the objects of the subtree whose names the controller's clips use (the Animator's own
// object counts too). Their local pose when the Animator first binds is the bind pose. Each update
// writes every bound bone: the bind pose, overridden layer by layer where a layer's clips key the
// bone, each layer by its weight (a layer at weight 0 changes nothing) and its bone mask. A bone a
// layer's clips do not key keeps what the layers below gave it. The first layer is the base: it
// always counts at weight 1, so a character whose other layers are all turned down still plays it.
//
// Updates: with UpdateMode::Normal the world's AnimatorSystem advances the Animator once a frame
// on game time (after tweens, before LateUpdate); with AnimatePhysics it advances in FixedUpdate by
// the physics step, before the physics world steps; UnscaledTime runs once a frame on real time.
// A disabled Animator does not advance, pose or fire events, and keeps its states for when it is
// enabled again (a ragdoll that stands back up resumes where it was).
//
// Property tracks of the clips (scale, colour, alpha, the active flag, widget fields) are written
// after the bones, layer over layer like them: where two states of a cross-fade key the same
// property its value blends between them by the fade (a bool takes the value of the state with the
// larger share), and a layer above blends over the layers below by its weight. A property no layer
// keys in an update is left as it is: a state that must reset a property keys it.
//
// Events fire from the current state of each layer whose weight is above 0 (a state fading out
// fires nothing), once each time the playhead passes them (every loop of a looping clip), after the
// whole pose of that update has been written. Enabled components of the object that mix in
// AnimationEventReceiver are called in component order.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimationEventSender.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PoseMath.h"
#include "engine/anim/PropertyRegistry.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    enum class UpdateMode { Normal, AnimatePhysics, UnscaledTime };

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    UpdateMode updateMode = UpdateMode::Normal;
    // Moves this object by the clips' root motion; otherwise the root curves are ignored.
    bool applyRootMotion = false;
    float speed = 1.0f;  // multiplies every state's playback

    // Replaces the controller and starts every layer over in its default state at its default weight.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controllerData.get(); }
    const std::shared_ptr<const AnimatorController>& sharedController() const { return controllerData; }

    // ---- layers
    int layerCount() const { return static_cast<int>(layers.size()); }
    // -1 when the controller has no layer of that name.
    int GetLayerIndex(std::string_view name) const;
    std::string_view GetLayerName(int layer) const;
    // Clamped to 0..1; the base layer (0) stays at 1 and out-of-range indexes are ignored
    // (GetLayerWeight gives 0 for those).
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // ---- parameters; unknown names and names of the other kind are logged and ignored
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition that needs it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // ---- states; layer -1: the first layer that has a state of that name
    // Switches at once (no blend), starting at the given fraction of the clip.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    // Blends from the current pose of the layer into the state over `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = -1);
    std::string_view GetCurrentStateName(int layer) const;
    bool IsInState(int layer, std::string_view state) const { return GetCurrentStateName(layer) == state; }
    // Seconds of clip played by the current state (loops included, speed applied), over its length.
    float GetCurrentStateNormalizedTime(int layer) const;
    bool IsInTransition(int layer) const;

    // Advances every layer by `deltaTime` seconds, writes the pose and fires the events passed.
    // The world calls this; tests and tools may call it directly.
    void Advance(float deltaTime);
    // Finds the bones again (after bones were added or replaced); bones found before keep their
    // bind pose.
    void Rebind();
    // The bone transform the controller's bone `index` is bound to (null when missing).
    Transform* GetBone(int index) const;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    friend class AnimatorSystem;

    struct Playback {
        int state = -1;
        double time = 0.0;  // clip seconds played, speed applied, loops not wrapped
        bool fresh = true;  // no advance yet: events at the starting time still fire
    };
    struct LayerRuntime {
        float weight = 1.0f;
        Playback current;
        Playback previous;  // state -1 when not fading
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
    };
    struct Bone {
        Transform* transform = nullptr;
        glm::quat bindRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 bindPosition{0.0f};
        bool hasBind = false;
    };

    void Bind();
    void ForgetObject(const GameObject& object);
    int ParameterOf(std::string_view name, AnimatorParameterType type, const char* action) const;
    int ResolveLayer(std::string_view state, int layer, int& stateIndex, const char* action) const;
    void EvaluateTransitions(LayerRuntime& layer, const AnimatorLayer& data);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void StartState(LayerRuntime& layer, int state, float duration, double startTime);
    float StateLength(int layer, int state) const;
    float StateSpeed(int layer, int state) const;
    void WritePose();
    void WriteProperties();

    std::shared_ptr<const AnimatorController> controllerData;
    std::vector<LayerRuntime> layers;
    std::vector<char> values;  // one per parameter: bool value or trigger set
    std::vector<Bone> bones;
    std::vector<PropertyRegistry::Binding> properties;  // one per controller property, by handle
    std::vector<std::string> warnedProperties;
    std::vector<std::vector<char>> masks;  // per layer, per bone: may the layer move it
    AnimationEventSender sender;
    bool bound = false;
    // Working arrays of the posing, kept between updates so a character's every-frame pose
    // allocates nothing: the pose so far, and one layer's samples with how much of each bone the
    // layer covers and which bones it keys; and each layer's last blend of each bone.
    struct PoseScratch {
        std::vector<glm::quat> rotation, sampleRotation;
        std::vector<glm::vec3> offset, samplePosition;
        std::vector<float> rotationCover, positionCover;
        std::vector<std::size_t> keyed;
        std::vector<char> isKeyed;
        std::vector<RotationBlendMemo> blends;  // by layer, then bone
        std::vector<glm::vec4> value, sampleValue;
        std::vector<float> valueCover;
        std::vector<char> valueWritten;
    } scratch;
};

}  // namespace engine
