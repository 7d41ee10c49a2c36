// Key symbols into virtual keys.
#include "platform/display/x11/keys.h"


namespace qorwin::x11 {
namespace {

// One key symbol and the virtual key it stands for; several symbols may share a virtual key, as
// both Enter keys do.
struct KeyPair {
  KeySym keysym;
  UINT virtualKey;
};

const KeyPair kNamedKeys[] = {
    {XK_Return, VK_RETURN},     {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},
    {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB}, {XK_BackSpace, VK_BACK},
    {XK_space, VK_SPACE},       {XK_Left, VK_LEFT},       {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},       {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},          {XK_KP_Right, VK_RIGHT},  {XK_KP_Down, VK_DOWN},
    {XK_Home, VK_HOME},         {XK_End, VK_END},         {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},         {XK_Insert, VK_INSERT},   {XK_Delete, VK_DELETE},
    {XK_KP_Home, VK_HOME},      {XK_KP_End, VK_END},      {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},      {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},   {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Divide, VK_DIVIDE},  {XK_KP_Decimal, VK_DECIMAL},
};

}  // namespace

UINT VirtualKeyFromKeysym(KeySym keysym) {
  // Within each of these ranges both the symbols and the virtual keys are consecutive, so the
  // offset carries over: XK_F3 is 2 past XK_F1 and gives VK_F1 + 2, which is VK_F3.
  if (keysym >= XK_F1 && keysym <= XK_F16) return VK_F1 + static_cast<UINT>(keysym - XK_F1);
  // Small and capital letters give the same key: XK_c and XK_C both become 'C'.
  if (keysym >= XK_a && keysym <= XK_z) return 'A' + static_cast<UINT>(keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z) return 'A' + static_cast<UINT>(keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9) return '0' + static_cast<UINT>(keysym - XK_0);
  // Keypad digits keep their own virtual keys, apart from the digits of the main row.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return VK_NUMPAD0 + static_cast<UINT>(keysym - XK_KP_0);
  for (const KeyPair& pair : kNamedKeys) {
    if (pair.keysym == keysym) return pair.virtualKey;
  }
  // KeyPressed takes 0 as a key to ignore.
  return 0;
}

// Other bits, such as Caps Lock or a held mouse button, are dropped: ShiftMask with LockMask gives
// just Shift.
input::Modifiers ModifiersFromState(unsigned state) {
  input::Modifiers modifiers{};  // none
  if (state & ShiftMask) modifiers = modifiers | input::Modifiers::Shift;
  if (state & ControlMask) modifiers = modifiers | input::Modifiers::Control;
  if (state & Mod1Mask) modifiers = modifiers | input::Modifiers::Alt;
  return modifiers;
}

}  // namespace qorwin::x11
