/*
 * Holds fixed names as compile-time strings, grouped by kind in nested structs, so code can refer
 * to a constant where data files spell out the text. No object is needed to read them. They are
 * plain char pointers: compare them through std::string or strcmp, since == between two pointers
 * compares addresses.
 */
#pragma once

namespace herd {

// Names that scenes and templates must agree with.
struct ConstantContainer {
    struct CameraNames {
        static constexpr const char* PLAY_CAM = "PlayCam";
        static constexpr const char* WIN_CAM = "WinCam";
    };
    struct TagNames {
        static constexpr const char* PLAYER = "Player";
        static constexpr const char* ENEMY = "Enemy";
        static constexpr const char* END_LEVEL_OBJECT = "EndLevel";
        static constexpr const char* NEUTRAL_CROWD = "NeutralCrowd";
    };
    // The constant's name is not always its text: PLAYER_CROWD is "Crowd". NEUTRAL_CROWD has the
    // same text here as in TagNames, but the two are separate constants, so changing one leaves
    // the other as it was.
    struct LayerNames {
        static constexpr const char* WALL_PIECE = "WallPiece";
        static constexpr const char* PLAYER_CROWD = "Crowd";
        static constexpr const char* ENEMY_CROWD = "EnemyCrowd";
        static constexpr const char* CROWD_HOLLOW = "CrowdHollow";
        static constexpr const char* PLAYER_CROWD_FOLLOW_OBJ = "FollowObject";
        static constexpr const char* NEUTRAL_CROWD = "NeutralCrowd";
    };
    struct AnimationParamaterNames {
        static constexpr const char* CHARACTER_SPEED = "Speed";
    };
    struct ObjectDebugNames {
        static constexpr const char* DEACTIVATED_BY_MOUSE_CLICK = "Deactived_By_MouseClick";
        static constexpr const char* DEACTIVATED_BY_CAMERA = "Camera_Far_AWAY";
        static constexpr const char* DEACTIVATED_BY_LIFE_SPAN = "Deactivated_By_LifeSpan";
        static constexpr const char* PARTICLE_DONE_PLAYING = "Particle_Finished_Playing";
        static constexpr const char* PARTICLE_PLAYING = "Particle_Playing";
    };
    struct StoredSettingNames {
        static constexpr const char* COIN = "Coins";
    };
};

}  // namespace herd
