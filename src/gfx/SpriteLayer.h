// The two sprite layers: a draw list (head = bottom), a dirty rectangle and
// fixed hidden anchor sprites that split the list into depth groups. A
// render redraws only the dirty rectangle: background, then every visible
// sprite from the bottom up, each clipped to it.
#pragma once

#include <memory>
#include <vector>

#include "base/LinkList.h"
#include "gfx/CellImage.h"
#include "gfx/Sprite.h"

class CSpriteLayer {
public:
    virtual ~CSpriteLayer();
    virtual void Init() {}
    virtual void Release() {}
    virtual void DrawBackground(CCellImage* target, const RECT* rect);

    BOOL Create(int width, int height);
    // Unlinks every sprite (they may outlive the layer) and releases what the
    // layer owns. Harmless when repeated or before Create.
    void Destroy();
    // Null: the whole layer. Returns whether something is dirty.
    BOOL Invalidate(const RECT* rect);
    // Redraws the dirty rectangle (and whatever RenderShown left behind), so
    // that afterwards the whole target is up to date.
    void Render(CCellImage* target, RECT* drawn);
    // For a target of which only `shown` is seen (the world through the
    // battle view): redraws the dirty rectangle within shown alone. What is
    // invalidated outside it waits until a later shown rectangle takes it in;
    // a plain Render draws it too.
    void RenderShown(CCellImage* target, const RECT& shown, RECT* drawn);

    bool Created() const { return created_; }
    // The visible sprites in the list, bottom first.
    const std::vector<CSprite*>& ShownSprites();
    // A listed sprite became visible, or a visible one was linked in; or it
    // is about to stop being either. The kept list of visible sprites
    // follows these, so that a render need not walk the whole list.
    void SpriteJoins(CSprite* s);
    void SpriteLeaves(CSprite* s);
    CSprite* Anchor(int n) const;
    int AnchorCount() const { return anchorCount_; }

    CLinkList list;
    RECT bounds{0, 0, 0, 0};
    RECT dirty{0, 0, 0, 0};

protected:
    // Redraws r; stretched sprites are clipped to whole instead, which holds r.
    void Redraw(CCellImage* target, const RECT& r, const RECT& whole, RECT* drawn);
    // Whether a visible stretched sprite lies over part of r.
    bool UnderStretched(const RECT& r);
    // Redraws what was left for later within left, but for the rectangles
    // of stretched sprites; the drawn parts join drawn.
    void RedrawLeft(CCellImage* target, const RECT& left, RECT* drawn);

    CSprite** anchors_ = nullptr;
    // The bounds of what RenderShown left undrawn: every pixel of the target
    // not up to date lies in hidden_ and outside lastShown_.
    RECT hidden_{0, 0, 0, 0};
    RECT lastShown_{0, 0, 0, 0};
    // The visible sprites, bottom first, when shownKept_; kept between
    // renders (a layer holds thousands of hidden sprites, the glyph slots of
    // every window, and each node of the list visited is a fetch from
    // memory).
    std::vector<CSprite*> shown_;
    bool shownKept_ = false;
    int anchorCount_ = 0;
    bool created_ = false;
};

class CSpriteLayerQV : public CSpriteLayer {
public:
    CSpriteLayerQV();
    ~CSpriteLayerQV() override;
    void Init() override;
    void Release() override;
    void DrawBackground(CCellImage* target, const RECT* rect) override;

private:
    std::unique_ptr<CSpriteImageQV[]> anchorSprites_;
    CSprite* anchorTable_[CSprite::kWorldAnchors] = {};
    CCellImage anchorImage_;
};

class CSpriteLayerSV : public CSpriteLayer {
public:
    CSpriteLayerSV();
    ~CSpriteLayerSV() override;
    void Init() override;
    void Release() override;
    void DrawBackground(CCellImage* target, const RECT* rect) override;
    // Fills the background; does not invalidate.
    void ClearBackground(COLORREF colour);
    CCellImage* Background() { return background_.get(); }

private:
    std::unique_ptr<CSpriteImageSV[]> anchorSprites_;
    CSprite* anchorTable_[CSprite::kScreenAnchors] = {};
    CCellImage anchorImage_;
    std::unique_ptr<CCellImage> background_;
};

extern CSpriteLayerQV g_worldLayer;
extern CSpriteLayerSV g_screenLayer;
