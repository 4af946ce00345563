/*
 * Pairs an 800x600 image with a screen sprite that shows it; Show and Hide switch the sprite while
 * the image stays allocated until Release.
 */
#include "gfx/ScreenOverlay.h"

CScreenOverlaySet g_overlays;

BOOL CScreenOverlay::Create(int anchor) {
    Release();
    if (!image.Create(800, 600)) return FALSE;
    sprite.SetImage(&image, 0);
    // SetImage has just made the sprite visible; it stays hidden until Show.
    sprite.Show(FALSE);
    sprite.PlaceAboveSV(anchor);
    return TRUE;
}

void CScreenOverlay::Release() {
    sprite.Remove();
    image.Destroy();
}

void CScreenOverlay::Fill(COLORREF colour) { image.Fill(colour, nullptr); }

void CScreenOverlay::Show() { sprite.Show(TRUE); }

void CScreenOverlay::Hide(BOOL clear) {
    sprite.Show(FALSE);
    if (clear) image.Fill(RGB(0, 0, 0), nullptr);
}

void CScreenOverlaySet::CreateAll() {
    colourScreen.Create(1);
    flash.Create(15);
}

void CScreenOverlaySet::ReleaseAll() {
    colourScreen.Release();
    flash.Release();
}
