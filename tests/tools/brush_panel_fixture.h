// A brush tool's option panel opened from the program module over a white page in a picture
// window of the painting-room stand-in, with the tool's canvas handler live: helpers that press
// the panel's controls, move a slider that has the focus, and press or drag on the canvas.
#pragma once

#include <vector>

#include "core/app_state.h"
#include "toolkit/colors.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/brush/brush_settings.h"
#include "tools/brush/stroke_paint.h"
#include "tools/object_fixture.h"
#include "ui/control_classes.h"
#include "ui/slider.h"
#include "win/win32.h"

class BrushPanelTest : public ObjectWindowTest {
protected:
    HWND panel = nullptr;
    ToolPanelProc proc = nullptr;
    CanvasToolProc handler = nullptr;
    const int* dialogs = nullptr; // the panel by painting mode 1, 2

    // The tool under test: its panel procedure, canvas handler and panels by mode.
    void UseTool(ToolPanelProc p, CanvasToolProc h, const int* d, int32_t toolId) {
        proc = p, handler = h, dialogs = d;
        ToolGetState()->liveHandler = h;
        ToolGetState()->currentTool = toolId;
    }
    void SetUp() override {
        ObjectWindowTest::SetUp();
        ASSERT_EQ(CtlRegisterClasses(instance), 1);
        ASSERT_EQ(StrokeEngineInit(1), 1);
        PaintingRoomBrushValues.size = 20;
    }
    void TearDown() override {
        ClosePanel();
        if (handler) handler(nullptr, 0, kToolEventActivate);
        StrokeEngineInit(0);
        CtlUnregisterClasses(instance);
        BrushEvenSizes = 0;
        ObjectWindowTest::TearDown();
    }
    void OpenPanel(int mode) {
        ClosePanel();
        App().paintingMode = mode;
        panel = CreateDialogParam(instance, MAKEINTRESOURCE(dialogs[mode - 1]), room.main(),
                                  reinterpret_cast<DLGPROC>(proc), 0);
        ASSERT_NE(panel, nullptr);
        ToolGetState()->panelWindow = panel;
        ToolGetState()->panelDialogId = dialogs[mode - 1];
    }
    void ClosePanel() {
        if (panel) DestroyWindow(panel);
        panel = nullptr;
        ToolGetState()->panelWindow = nullptr;
        ToolGetState()->panelDialogId = 0;
    }
    void Press(int id) {
        SendMessage(panel, WM_COMMAND, WPARAM(id), LPARAM(GetDlgItem(panel, id)));
    }
    // Moves a slider of the panel to position as the child would: with the focus on it.
    void Slide(int id, int position, bool focused = true) {
        HWND slider = GetDlgItem(panel, id);
        ASSERT_NE(slider, nullptr);
        SetFocus(focused ? slider : nullptr);
        CtlSliderSetPos(panel, id, position);
        SendMessage(panel, WM_COMMAND, WPARAM(id), LPARAM(slider));
    }
    // A press at the picture point that the handler takes or refuses; the press ends at once.
    int HitTest(int x, int y) {
        ToolGetState()->strokeActive = 0;
        handler(window, PackPoint(x, y), kToolEventHitTest);
        const int accepted = ToolGetState()->strokeActive;
        handler(window, PackPoint(x, y), kToolEventRelease);
        return accepted;
    }
    // A stroke through the picture points, sent to the handler as the picture window sends it.
    void Stroke(const std::vector<POINT>& points) {
        ToolGetState()->strokeActive = 0;
        handler(window, PackPoint(points[0].x, points[0].y), kToolEventHitTest);
        if (!ToolGetState()->strokeActive) return;
        handler(window, PackPoint(points[0].x, points[0].y), kToolEventPress);
        for (size_t i = 1; i < points.size(); ++i)
            handler(window, PackPoint(points[i].x, points[i].y), kToolEventMove);
        handler(window, PackPoint(points.back().x, points.back().y), kToolEventRelease);
    }
    static void Primary(uint8_t r, uint8_t g, uint8_t b) {
        const RgbTriple rgb{r, g, b};
        ColorsSetPrimaryRgb(&rgb, 0);
    }
    uint32_t Page(int x, int y) const {
        const uint8_t* p = FrameGetPixelPtr(DocPageImage(doc), x, y, 0);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    std::vector<uint32_t> PagePixels() const {
        std::vector<uint32_t> all;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 480; ++x) all.push_back(Page(x, y));
        return all;
    }
};
