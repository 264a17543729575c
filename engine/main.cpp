// Placeholder entry until the engine object lands.
int main()
{
    return 0;
}
