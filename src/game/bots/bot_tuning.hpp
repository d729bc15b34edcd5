#pragma once
// A bot's own pace and aim, authored on the path it follows: a bot given this path takes these
// values in place of its car template's before its rhythm is varied, so one bot car template
// serves every bot of a level and each still races in its own way.
//
//   {"type": "BotTuning", "FlickingTime": 0.6, "FlickingDelay": 0.3, "MoveDelay": 0.6,
//    "ErrorVector": [0.6, 0, 0.6]}

#include "engine/core/component.hpp"
#include "engine/core/reflect.hpp"
#include "engine/math/mathf.hpp"

class BotTuning : public engine::Component {
public:
    float FlickingTime = 1.0f;
    float FlickingDelay = 1.0f;
    float MoveDelay = 5.0f;
    engine::Vector3 ErrorVector{0.0f};

    template <class V>
    void Reflect(V& v) {
        v.Field("FlickingTime", FlickingTime);
        v.Field("FlickingDelay", FlickingDelay);
        v.Field("MoveDelay", MoveDelay);
        v.Field("ErrorVector", ErrorVector);
    }
};
