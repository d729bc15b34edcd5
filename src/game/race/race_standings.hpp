#pragma once
// Where the cars of a race stand on the player's way to the finish, for the heads-up display:
// each car's share of the way (its nearest point on the player's line, measured up to the point
// of the line nearest to the finish) and the player's place. Cars over the finish come first, in
// the order they crossed; the rest are ranked by how far along they are.

#include <vector>

#include "engine/math/mathf.hpp"

class RaceStandings {
public:
    // The line the way runs along, and the finish it ends at.
    void SetLine(const std::vector<engine::Vector3>& points, const engine::Vector3& finish);
    bool HasLine() const { return cumulative_.size() >= 2; }

    // Metres along the line to the point nearest to `position`.
    float Along(const engine::Vector3& position) const;
    // 0 at the start, 1 at the finish and past it; 0 without a line.
    float Fraction(const engine::Vector3& position) const;
    float FinishAlong() const { return finishAlong_; }

    // 1 for the lead: one place behind every car over the finish and every racing car ahead.
    static int Place(float playerFraction, const std::vector<float>& racingFractions,
                     int finishedAhead);

private:
    std::vector<engine::Vector3> points_;
    // Metres along the line at each point.
    std::vector<float> cumulative_;
    float finishAlong_ = 0.0f;
};
