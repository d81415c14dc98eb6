// The table from the game's keyboard scan codes to SDL's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "gamelib.h"
#include "scan_codes.h"

namespace {

// One row of the table: the game's code and the SDL scancode that ScancodeForKey must return for
// it.
struct KeyCase {
    int scanCode;
    SDL_Scancode scancode;
};

// googletest finds this by argument-dependent lookup, so it must stay in KeyCase's namespace.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.scanCode << " " << SDL_GetScancodeName(c.scancode);
}

class ScanCodeTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScanCodeTable, NamesTheKey) {
    EXPECT_EQ(ScancodeForKey(GetParam().scanCode), GetParam().scancode);
}

// Many codes above 128 are a lower code plus 128, for the second key of a pair: 28 is Return and
// 28 + 128 = 156 is the keypad's Enter, 71 is keypad 7 and 199 is Home. Mixing up the two halves
// would make these cases fail.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScanCodeTable,
    ::testing::Values(KeyCase{1, SDL_SCANCODE_ESCAPE}, KeyCase{28, SDL_SCANCODE_RETURN},
                      KeyCase{156, SDL_SCANCODE_KP_ENTER}, KeyCase{211, SDL_SCANCODE_DELETE},
                      KeyCase{200, SDL_SCANCODE_UP}, KeyCase{208, SDL_SCANCODE_DOWN},
                      KeyCase{203, SDL_SCANCODE_LEFT}, KeyCase{205, SDL_SCANCODE_RIGHT},
                      KeyCase{2, SDL_SCANCODE_1}, KeyCase{11, SDL_SCANCODE_0}, KeyCase{16, SDL_SCANCODE_Q},
                      KeyCase{30, SDL_SCANCODE_A}, KeyCase{44, SDL_SCANCODE_Z}, KeyCase{50, SDL_SCANCODE_M},
                      KeyCase{57, SDL_SCANCODE_SPACE}, KeyCase{14, SDL_SCANCODE_BACKSPACE},
                      KeyCase{15, SDL_SCANCODE_TAB}, KeyCase{42, SDL_SCANCODE_LSHIFT},
                      KeyCase{54, SDL_SCANCODE_RSHIFT}, KeyCase{29, SDL_SCANCODE_LCTRL},
                      KeyCase{157, SDL_SCANCODE_RCTRL}, KeyCase{56, SDL_SCANCODE_LALT},
                      KeyCase{184, SDL_SCANCODE_RALT}, KeyCase{59, SDL_SCANCODE_F1},
                      KeyCase{68, SDL_SCANCODE_F10}, KeyCase{87, SDL_SCANCODE_F11},
                      KeyCase{88, SDL_SCANCODE_F12}, KeyCase{199, SDL_SCANCODE_HOME},
                      KeyCase{207, SDL_SCANCODE_END}, KeyCase{201, SDL_SCANCODE_PAGEUP},
                      KeyCase{209, SDL_SCANCODE_PAGEDOWN}, KeyCase{210, SDL_SCANCODE_INSERT},
                      KeyCase{71, SDL_SCANCODE_KP_7}, KeyCase{82, SDL_SCANCODE_KP_0},
                      KeyCase{83, SDL_SCANCODE_KP_PERIOD}, KeyCase{181, SDL_SCANCODE_KP_DIVIDE},
                      KeyCase{55, SDL_SCANCODE_KP_MULTIPLY}, KeyCase{74, SDL_SCANCODE_KP_MINUS},
                      KeyCase{78, SDL_SCANCODE_KP_PLUS}, KeyCase{69, SDL_SCANCODE_NUMLOCKCLEAR},
                      KeyCase{183, SDL_SCANCODE_PRINTSCREEN}, KeyCase{197, SDL_SCANCODE_PAUSE},
                      KeyCase{219, SDL_SCANCODE_LGUI}, KeyCase{221, SDL_SCANCODE_APPLICATION},
                      KeyCase{41, SDL_SCANCODE_GRAVE}, KeyCase{86, SDL_SCANCODE_NONUSBACKSLASH}));

TEST(ScanCodes, CodesThatNameNoKeyGiveUnknown) {
    // 0x54, 0x55 and 0xFF lie within the 256 codes but name no key, while -1, 256 and 100000 lie
    // outside them and must not be used as an index.
    for (int code : {-1, 0, 0x54, 0x55, 0xFF, 256, 100000}) {
        EXPECT_EQ(ScancodeForKey(code), SDL_SCANCODE_UNKNOWN) << code;
    }
}

// A scan code names one key, and no key has two codes.
TEST(ScanCodes, NoTwoCodesShareAKey) {
    std::set<SDL_Scancode> seen;
    for (int code = 0; code < 256; ++code) {
        const SDL_Scancode scancode = ScancodeForKey(code);
        // Unknown is left out because several codes share it.
        if (scancode != SDL_SCANCODE_UNKNOWN) {
            // insert reports false in second when the key was already there, and the message then
            // gives the later of the two codes.
            EXPECT_TRUE(seen.insert(scancode).second) << code;
        }
    }
}

// Every key of a standard 105-key keyboard has a code.
TEST(ScanCodes, TheWholeStandardKeyboardIsCovered) {
    std::set<SDL_Scancode> covered;
    for (int code = 0; code < 256; ++code) {
        covered.insert(ScancodeForKey(code));
    }
    // SDL numbers its scancodes without gaps from A to the keypad's period, so a plain loop visits
    // the whole block.
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_KP_PERIOD; ++s) {
        // The ISO "#" key sends the backslash code, as SDL reports it on Linux.
        if (s == SDL_SCANCODE_NONUSHASH) continue;
        const auto scancode = static_cast<SDL_Scancode>(s);
        EXPECT_TRUE(covered.count(scancode)) << SDL_GetScancodeName(scancode);
    }
    // These keys are numbered after that block, so they are listed by name.
    for (SDL_Scancode s : {SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_APPLICATION, SDL_SCANCODE_LCTRL,
                           SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LALT, SDL_SCANCODE_LGUI, SDL_SCANCODE_RCTRL,
                           SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RALT, SDL_SCANCODE_RGUI}) {
        EXPECT_TRUE(covered.count(s)) << SDL_GetScancodeName(s);
    }
}

TEST(QueryKeyPressed, ACodeThatNamesNoKeyIsNeverDown) {
    // One code inside the table without a key, zero, and one value past each end; all must give 0,
    // the answer for a key that is up.
    for (int code : {-1, 0, 0x54, 256}) {
        EXPECT_EQ(QueryKeyPressed(code), 0) << code;
    }
}

}  // namespace
