// SPDX-License-Identifier: GPL-3.0-or-later
// A bare C++ program: the floor that a process's start-up and exit stand on.
int main() { return 0; }
