#pragma once

enum CDInterpolationType
{
    kIT_Linear = 0,
    kIT_SCurve = 1,
    kIT_Exponential = 2,
};

// Maps a progress 0…1 to a value between a start and an end along a curve. Any other type
// than the three gives 0 below progress 1.
class CDFloatInterpolator
{
public:
    CDFloatInterpolator(int interpolationType, float startVal, float endVal)
        : start_(startVal), end_(endVal), interpolationType_(interpolationType)
    {
    }

    float interpolate(float t) const;

    float start() const { return start_; }
    void setStart(float start) { start_ = start; }
    float end() const { return end_; }
    void setEnd(float end) { end_ = end; }
    int interpolationType() const { return interpolationType_; }
    void setInterpolationType(int type) { interpolationType_ = type; }

private:
    float start_ = 0.0f;
    float end_ = 0.0f;
    int interpolationType_ = kIT_Linear;
};
