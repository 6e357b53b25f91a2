@echo off
rem The demo product's one program: it greets and waits for a key.
echo Hello from the Quillpack demo!
echo.
echo This batch file was placed here by an installer that qpkmake built.
pause
