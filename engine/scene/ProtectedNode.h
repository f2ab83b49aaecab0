#pragma once

#include "scene/Node.h"

namespace e2d {

// A node with a second, private list of children for its own decoration: they live, cascade and
// draw with the ordinary children (interleaved by z order) but the ordinary child calls never see
// them. Retains its protected children.
class ProtectedNode : public Node
{
public:
    static ProtectedNode* create();

    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChildAtZOrder(Node* child, int localZOrder);
    virtual void addProtectedChildWithTag(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag) const;
    virtual void removeProtectedChild(Node* child, bool cleanup);
    virtual void removeProtectedChildByTag(int tag, bool cleanup);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();

    const Vector<Node*>& getProtectedChildren() const { return protectedChildren_; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(unsigned short mask, bool applyToChildren = true) override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

protected:
    ProtectedNode() = default;

    Vector<Node*> protectedChildren_; // retained
    bool reorderProtectedChildDirty_ = false;

private:
    bool canAdoptProtected(const Node* child) const;
    void detachProtected(Node* child, bool cleanup);
};

} // namespace e2d
