// The program: main() (platform/winmain) names the embedded program module and calls WinMain,
// which the shell's start-up defines (shell/startup.cpp).
