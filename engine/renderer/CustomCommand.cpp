/*
 * Tags a render command as custom and, on execution, hands control to its owner's callback.
 */
#include "renderer/CustomCommand.h"

namespace e2d {

CustomCommand::CustomCommand()
{
    type_ = Type::CUSTOM_COMMAND;
}

CustomCommand::~CustomCommand() = default;

void CustomCommand::init(float globalZOrder)
{
    // Sets the order alone; the model-view and flags keep their earlier values.
    globalOrder_ = globalZOrder;
}

void CustomCommand::init(float globalZOrder, const Mat4& modelView, uint32_t flags)
{
    RenderCommand::init(globalZOrder, modelView, flags);
}

void CustomCommand::execute()
{
    if (func)
        func();
}

} // namespace e2d
