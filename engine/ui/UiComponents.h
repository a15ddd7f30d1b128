#pragma once
// The widgets as the data files name them, and their fields that animation clips may key.
//
//   RectTransform  anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition   [x, y], canvas units
//   Canvas         sortingOrder, worldCamera (an object with a Camera)
//   CanvasGroup    alpha, interactable, blocksRaycasts
//   Image          color, raycastTarget, sprite (a PNG), uvMin, uvMax, type ("Simple", "Filled"),
//                  fillMethod ("Horizontal", "Vertical", "Radial360"), fillAmount, fillOrigin,
//                  fillClockwise, cornerRadius
//   Text           color, raycastTarget, text (rich text), fontSize, alignment ("UpperLeft" ...
//                  "LowerRight"), lineSpacing, font (a TrueType file; the interface font if left out)
//   Button         interactable, onClick (handlers)
//   Toggle         interactable, isOn, graphic (an object with an Image or Text), onValueChanged
//   ScrollRect     interactable, content, viewport (objects with a RectTransform), horizontal,
//                  vertical, movementType ("Unrestricted", "Elastic", "Clamped"), elasticity,
//                  clipContent
//
// Animatable: CanvasGroup.alpha, Image.color, Image.fillAmount, Text.color (colours and floats);
// RectTransform.anchoredPosition (x and y of a vector); scale is the built-in Transform.localScale.
namespace engine {

class ComponentRegistry;
class PropertyRegistry;

void RegisterUiComponents(ComponentRegistry& registry);
void RegisterUiProperties(PropertyRegistry& registry);

}  // namespace engine
