@echo off
echo Quillpack Toolkit
