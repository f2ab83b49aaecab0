#pragma once

#include "scene/ActionInterval.h"

// The eased actions: each wraps one interval action, lasts as long as it and passes it a curve
// of its own normalised time (see easing::) instead of the time itself. The back and elastic
// curves overshoot 0..1 and the inner action receives that unclamped.

namespace e2d {

// Base of every ease. Retains the inner action; steps on its own elapsed time and drives the
// inner action through start, update and stop only.
class ActionEase : public ActionInterval
{
public:
    ~ActionEase() override;

    // Takes the inner action's duration and retains it. False, with a log line, for null.
    [[nodiscard]] bool initWithAction(ActionInterval* action);

    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    virtual ActionInterval* getInnerAction();

protected:
    ActionEase() = default;

    ActionInterval* inner_ = nullptr; // retained
};

// An ease with a rate.
class EaseRateAction : public ActionEase
{
public:
    float getRate() const { return rate_; }

protected:
    EaseRateAction() = default;
    [[nodiscard]] bool initWithAction(ActionInterval* action, float rate);

    float rate_ = 0.0f;
};

// An ease with a period.
class EaseElastic : public ActionEase
{
public:
    float getPeriod() const { return period_; }

protected:
    EaseElastic() = default;
    [[nodiscard]] bool initWithAction(ActionInterval* action, float period);

    float period_ = 0.0f;
};

// Base of the bounce eases.
class EaseBounce : public ActionEase
{
protected:
    EaseBounce() = default;
};

class EaseIn : public EaseRateAction
{
public:
    // Null, with a log line, for a null action.
    static EaseIn* create(ActionInterval* action, float rate);

    EaseIn* clone() const override;
    // Reverses to an EaseIn at 1 / rate; null at rate 0.
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseIn() = default;
};

class EaseOut : public EaseRateAction
{
public:
    // Null, with a log line, for a null action.
    static EaseOut* create(ActionInterval* action, float rate);

    EaseOut* clone() const override;
    // Reverses to an EaseOut at 1 / rate; null at rate 0.
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseOut() = default;
};

class EaseInOut : public EaseRateAction
{
public:
    // Null, with a log line, for a null action.
    static EaseInOut* create(ActionInterval* action, float rate);

    EaseInOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseInOut() = default;
};

class EaseSineIn : public ActionEase
{
public:
    // Null, with a log line, for a null action.
    static EaseSineIn* create(ActionInterval* action);

    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseSineIn() = default;
};

class EaseSineOut : public ActionEase
{
public:
    // Null, with a log line, for a null action.
    static EaseSineOut* create(ActionInterval* action);

    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseSineOut() = default;
};

class EaseSineInOut : public ActionEase
{
public:
    // Null, with a log line, for a null action.
    static EaseSineInOut* create(ActionInterval* action);

    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseSineInOut() = default;
};

class EaseElasticIn : public EaseElastic
{
public:
    // Null, with a log line, for a null action.
    static EaseElasticIn* create(ActionInterval* action, float period);

    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseElasticIn() = default;
};

class EaseElasticOut : public EaseElastic
{
public:
    // Null, with a log line, for a null action.
    static EaseElasticOut* create(ActionInterval* action, float period);

    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseElasticOut() = default;
};

class EaseElasticInOut : public EaseElastic
{
public:
    // Null, with a log line, for a null action.
    static EaseElasticInOut* create(ActionInterval* action, float period);

    EaseElasticInOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseElasticInOut() = default;
};

class EaseBounceIn : public EaseBounce
{
public:
    // Null, with a log line, for a null action.
    static EaseBounceIn* create(ActionInterval* action);

    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseBounceIn() = default;
};

class EaseBounceOut : public EaseBounce
{
public:
    // Null, with a log line, for a null action.
    static EaseBounceOut* create(ActionInterval* action);

    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseBounceOut() = default;
};

class EaseBounceInOut : public EaseBounce
{
public:
    // Null, with a log line, for a null action.
    static EaseBounceInOut* create(ActionInterval* action);

    EaseBounceInOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseBounceInOut() = default;
};

class EaseBackIn : public ActionEase
{
public:
    // Null, with a log line, for a null action.
    static EaseBackIn* create(ActionInterval* action);

    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseBackIn() = default;
};

class EaseBackOut : public ActionEase
{
public:
    // Null, with a log line, for a null action.
    static EaseBackOut* create(ActionInterval* action);

    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseBackOut() = default;
};

class EaseBackInOut : public ActionEase
{
public:
    // Null, with a log line, for a null action.
    static EaseBackInOut* create(ActionInterval* action);

    EaseBackInOut* clone() const override;
    ActionEase* reverse() const override;
    void update(float time) override;

protected:
    EaseBackInOut() = default;
};

} // namespace e2d
