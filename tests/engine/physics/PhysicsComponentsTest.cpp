// The physics components from data: every field of every type read into the component and
// written back as it was given.
#include <gtest/gtest.h>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/DataSession.h"
#include "tests/support/JsonSubset.h"

using namespace engine;

namespace {

// Builds an object from JSON, checks chosen fields on the live components, then writes the object
// out again and compares that with the input.
TEST(PhysicsComponents, EveryFieldFromDataAndBack) {
    testsupport::DataSession data(RegisterPhysicsComponents, std::filesystem::temp_directory_path());
    const Json node = Json::parse(R"({
      "name": "Body",
      "components": {
        "Rigidbody": {"mass": 3, "isKinematic": true, "useGravity": false, "drag": 0.5, "angularDrag": 2,
                      "constraints": ["FreezeRotation", "FreezePositionY"]},
        "BoxCollider": {"isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 3]},
        "SphereCollider": {"center": [0, 0, 1], "radius": 0.25},
        "CapsuleCollider": {"radius": 0.3, "height": 1.5, "direction": 2},
        "CharacterController": {"center": [0, 0.9, 0], "radius": 0.26, "height": 1.8, "stepOffset": 0.2,
                                "skinWidth": 0.05, "slopeLimit": 40},
        "HingeJoint": {"connectedBody": "Body/Arm", "anchor": [0, 0.5, 0], "enableCollision": true,
                       "axis": [0, 0, 1], "useLimits": true, "limits": {"min": -20, "max": 75}},
        "ConeTwistJoint": {"axis": [0, 1, 0], "swingAxis": [1, 0, 0], "swingSpan1": 30, "swingSpan2": 20, "twistSpan": 10},
        "PinJoint": {"anchor": [0.1, 0, 0]}
      },
      "children": [{"name": "Arm", "components": {"Rigidbody": {"mass": 1}}}]
    })");
    GameObject& body = data.Build(node);
    Rigidbody& r = *body.GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(r.mass, 3.0f);
    EXPECT_TRUE(r.isKinematic);
    // The list of names in the data becomes one set of flags, joined with a bitwise or.
    EXPECT_EQ(r.constraints, RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(body.GetComponent<BoxCollider>()->size, glm::vec3(1, 2, 3));
    EXPECT_TRUE(body.GetComponent<BoxCollider>()->isTrigger);
    // Directions count from 0 for x, so 2 lays the capsule along z.
    EXPECT_EQ(body.GetComponent<CapsuleCollider>()->direction, 2);
    EXPECT_FLOAT_EQ(body.GetComponent<CharacterController>()->slopeLimit, 40.0f);
    const HingeJoint& hinge = *body.GetComponent<HingeJoint>();
    // The path starts at the root's own name, "Body", and leads to its child. Comparing pointers
    // proves that the joint got this very Rigidbody and not a copy with equal values.
    EXPECT_EQ(hinge.connectedBody, body.transform().Find("Arm")->gameObject().GetComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(hinge.limits.max, 75.0f);
    EXPECT_FLOAT_EQ(body.GetComponent<ConeTwistJoint>()->twistSpan, 10.0f);
    // This covers the fields not checked above, such as drag, skinWidth and the swing spans: a
    // value lost on the way in or out no longer matches the input. It also shows that
    // connectedBody, a pointer by now, is turned back into the path it was read from.
    EXPECT_TRUE(testsupport::JsonContains(node, data.Write(body)));
}

}  // namespace
