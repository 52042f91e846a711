#include "app/run_app.h"

int main() { return trelvo::runApp(); }
