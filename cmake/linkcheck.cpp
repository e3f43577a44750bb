// Linked with one layer of the logic whole and only the layers below it: the
// program links when nothing in that layer calls upward.
int main()
{
    return 0;
}
